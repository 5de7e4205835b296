#pragma once

#include "CellReference.h"
#include "XlsxArchive.h"

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>
#include <vector>

// The workbook part of a template: its sheets (name and part), the shared strings and
// the defined names, with the relationships that lead to them. Changes are written
// back into the archive by save().
class XlsxWorkbook
{
public:
    struct Sheet
    {
        QString name;
        QString part; // "xl/worksheets/sheet1.xml"
    };

    // A defined name pointing at an area of one sheet ("Range1" → 'Акт'!$A$12:$J$12).
    struct NamedArea
    {
        QString sheet;
        CellArea area;
    };

    // Throws XlsxError (without the template's name) when a part is missing or broken.
    explicit XlsxWorkbook(XlsxArchive &archive);

    const std::vector<Sheet> &sheets() const { return sheets_; }
    QString sharedString(int index) const;
    // False when there is no such name or it is not one area of one sheet.
    bool namedArea(const QString &name, NamedArea &area) const;

    // The text of every defined name, rewritten by the caller (references move).
    std::vector<pugi::xml_node> definedNames() const;

    // Formulas changed: the calculation chain goes and the workbook is recalculated
    // when it is opened.
    void recalculateOnOpen();
    // The parts this sheet relates to, of one relationship type ("drawing").
    QStringList relatedParts(const QString &part, const char *type) const;
    void save();

    static QByteArray serialized(const pugi::xml_document &document);

private:
    pugi::xml_document &load(pugi::xml_document &document, const QString &part) const;
    static QString resolve(const QString &fromPart, const QString &target);
    QString relationTarget(const QString &part, const QString &id) const;
    QStringList relationTargets(const QString &part, const char *type) const;
    void readSheets();
    void readSharedStrings();

    XlsxArchive &archive_;
    QString workbookPart_;
    pugi::xml_document workbook_;
    std::vector<Sheet> sheets_;
    QStringList sharedStrings_;
    bool dropCalcChain_ = false;
};
