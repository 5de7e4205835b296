#pragma once

#include "GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

// The layout file of a grid: an INI file with one section per grid, one key per
// displayed column in display order, the key the field name and the value
// "width;;title;;T" (T for a read-only column, F otherwise).
class GridLayoutFile
{
public:
    struct Loaded
    {
        bool found = false;             // the section exists and holds keys
        QList<GridColumn> columns;      // in file order
        QString error;                  // set when an entry was unreadable: nothing applies
        QStringList skipped;            // keys that are no plain field name, left out
    };

    // Erases the section and writes the columns; false with error set when the file
    // cannot be written.
    static bool save(const QString &fileName, const QString &section, const QList<GridColumn> &columns,
                     QString *error);
    static Loaded load(const QString &fileName, const QString &section);

    static QString valueOf(const GridColumn &column);
    // A key names a field when it is a plain identifier: the name reaches the list's
    // statement when its title is clicked, so an expression is never taken from a file.
    static bool isFieldName(const QString &key);
    // False for a value without the ";;" delimiter or with a width that is no number.
    static bool parse(const QString &fieldName, const QString &value, GridColumn *column);
};
