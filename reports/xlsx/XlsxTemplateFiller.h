#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class XlsxDataSource;
class XlsxSheet;
class XlsxWorkbook;
class PlaceholderText;
namespace pugi {
class xml_node;
}

// Fills a workbook template (.xlsx) from named data sources and parameters and writes
// a new workbook; the template language is described in docs/xlsx-templates.md.
//
// A cell whose text holds "[alias.Field]" takes that field of the data source's current
// row, "[Name]" a parameter; a data source given a named range fills the range's rows
// once per data row, everything below moving down (pictures too). Whatever the filler
// does not touch (styles, fonts, column widths, page setup) stays as the template has it.
//
// A broken template stops the filling with an XlsxError whose Russian message names the
// template and the placeholder; the result file is then not written at all.
class XlsxTemplateFiller
{
public:
    using Progress = std::function<void(int position, int maximum)>;

    // The source is read, not owned; it must live until fill() returns. rangeName, when
    // given, is a defined name of the workbook whose rows are filled once per row.
    void addDataSource(const QString &alias, const XlsxDataSource *source, const QString &rangeName = QString());
    // Text, integer or date (QDate, QDateTime) values; names compare without regard to case.
    void setParameter(const QString &name, const QVariant &value);
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Throws XlsxError; never overwrites resultPath.
    void fill(const QString &templatePath, const QString &resultPath) const;

private:
    struct Source
    {
        QString alias;
        const XlsxDataSource *source;
        QString rangeName;
    };
    struct Parameter
    {
        QString name;
        QVariant value;
    };
    class Run;

    QList<Source> sources_;
    QList<Parameter> parameters_;
    Progress progress_;
};
