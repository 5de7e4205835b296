#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class Dataset;

// A workbook report built from a template: the template under the program's folder,
// data sources (alias → dataset, optionally filling a named range once per row) and
// parameters. Report() fills a new workbook in the folder "Велмар" of the user's
// documents and opens it with the desktop's application; Edit() opens the template.
class TxlReport : public QObject
{
    Q_OBJECT

public:
    explicit TxlReport(QObject *parent = nullptr);

    // The template's path relative to the program's folder ("xlReports/Акт об уценке.xlsx").
    QString XLSTemplate;
    QString templatePath() const;

    void addDataSource(const QString &alias, Dataset *dataSet, const QString &range = QString());
    bool hasDataSources() const { return !sources_.isEmpty(); }
    // Text, integer or date-time; set again before each report.
    void setParam(const QString &name, const QVariant &value);

    // Fills the workbook and opens it; the file is named after the template, the
    // document (documentTag, "№ 5 от 17.12.2026") and the time, and never replaces
    // another. Returns the file written. Throws on a broken template (nothing written).
    QString Report(const QString &documentTag);
    // Opens the template itself with the desktop's application.
    void Edit();

    // The document's part of a workbook's name: "№ 5 от 17.12.2026" from the current
    // record's number field and DateZ; empty parts are left out.
    static QString documentTag(const Dataset *dataSet, const QString &numberField);

    // The folder of the finished workbooks: "Велмар" in the user's documents.
    static QString outputFolder();
    // A name for a new workbook there that no file has yet.
    static QString freeFileName(const QString &folder, const QString &base, const QString &documentTag);

    // Opens a file; false when nothing can. ShellOpen by default.
    std::function<bool(const QString &path)> Open;
    // Told the filler's progress while a workbook is filled; without it the program's
    // progress window shows a long filling.
    std::function<void(int position, int maximum)> Progress;

private:
    void open(const QString &path, bool isTemplate);
    void progress(int position, int maximum) const;
    static void showProgress(int position, int maximum);

    struct Source
    {
        QString alias;
        QPointer<Dataset> dataSet;
        QString range;
    };
    QList<Source> sources_;
    QList<std::pair<QString, QVariant>> params_;
};
