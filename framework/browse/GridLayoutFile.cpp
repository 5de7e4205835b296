/*
 * Keeps a grid's columns in one section of an INI file that other sections may share. Saving reads
 * the whole file, replaces the one section and writes everything back; loading takes the keys in
 * file order and turns each value into a column. Keys that are no plain field name are skipped,
 * while one malformed value rejects the whole layout.
 */
#include "GridLayoutFile.h"

#include "AtomicFile.h"

// Debian's SimpleIni is built against ICU; its implementation lives in the library.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString delimiter = QStringLiteral(";;");

void prepare(CSimpleIniA &ini)
{
    // Text goes in and out as UTF-8, which the toUtf8 and fromUtf8 calls below rely on; without
    // spaces an entry reads key=value.
    ini.SetUnicode(true);
    ini.SetSpaces(false);
}

} // namespace

QString GridLayoutFile::valueOf(const GridColumn &column)
{
    return QString::number(column.width) + delimiter + column.title + delimiter
         + (column.readOnly ? QStringLiteral("T") : QStringLiteral("F"));
}

// The first part is the width and the last the flag; whatever lies between is the title, so
// "12;;A;;B;;F" gives the title "A;;B". With two parts, as in "12;;Name", the column is writable.
// On failure the column is left untouched.
bool GridLayoutFile::parse(const QString &fieldName, const QString &value, GridColumn *column)
{
    const QStringList parts = value.split(delimiter);
    if (parts.size() < 2)
        return false;
    bool ok = false;
    const int width = parts.first().trimmed().toInt(&ok);
    if (!ok)
        return false;
    column->fieldName = fieldName;
    column->width = width;
    if (parts.size() == 2) {
        column->title = parts[1];
        column->readOnly = false;
    } else {
        column->title = parts.mid(1, parts.size() - 2).join(delimiter);
        column->readOnly = parts.last().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }
    return true;
}

bool GridLayoutFile::save(const QString &fileName, const QString &section, const QList<GridColumn> &columns,
                          QString *error)
{
    CSimpleIniA ini;
    prepare(ini);
    const QByteArray path = QFile::encodeName(fileName);
    // An existing file that cannot be read stops the save, since writing now would lose its other
    // sections.
    if (QFileInfo::exists(fileName) && ini.LoadFile(path.constData()) < 0) {
        *error = QStringLiteral("Не удалось прочитать файл %1").arg(fileName);
        return false;
    }
    const QByteArray sectionName = section.toUtf8();
    // Removes the old section whole, so columns no longer displayed do not linger in it.
    ini.Delete(sectionName.constData(), nullptr, true);
    for (const GridColumn &column : columns)
        ini.SetValue(sectionName.constData(), column.fieldName.toUtf8().constData(), valueOf(column).toUtf8().constData());
    std::string text;
    if (ini.Save(text, false) < 0 || !AtomicFile::write(fileName, QByteArray::fromStdString(text))) {
        *error = QStringLiteral("Не удалось записать файл %1").arg(fileName);
        return false;
    }
    return true;
}

bool GridLayoutFile::isFieldName(const QString &key)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(key).hasMatch();
}

GridLayoutFile::Loaded GridLayoutFile::load(const QString &fileName, const QString &section)
{
    Loaded loaded;
    // A missing file is no error: found stays false and error empty.
    if (!QFileInfo::exists(fileName))
        return loaded;
    CSimpleIniA ini;
    prepare(ini);
    if (ini.LoadFile(QFile::encodeName(fileName).constData()) < 0) {
        loaded.error = QStringLiteral("Не удалось прочитать файл %1").arg(fileName);
        return loaded;
    }
    const QByteArray sectionName = section.toUtf8();
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(sectionName.constData(), keys);
    // GetAllKeys does not promise file order, and the order of the keys is the order of the
    // columns.
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const CSimpleIniA::Entry &key : keys) {
        const QString name = QString::fromUtf8(key.pItem);
        if (!isFieldName(name)) {
            loaded.skipped << name;
            continue;
        }
        const QString value = QString::fromUtf8(ini.GetValue(sectionName.constData(), key.pItem, ""));
        GridColumn column;
        if (!parse(name, value, &column)) {
            // One arg call with all four texts, so a "%1" inside a value is not replaced in turn.
            loaded.error = QStringLiteral("Неверная запись в файле %1, раздел [%2]:\n%3=%4")
                               .arg(fileName, section, name, value);
            loaded.columns.clear();
            return loaded;
        }
        loaded.columns << column;
    }
    loaded.found = !loaded.columns.isEmpty();
    return loaded;
}
