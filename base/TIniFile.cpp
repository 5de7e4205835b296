#include "TIniFile.h"

#include "AtomicFile.h"

// Debian's SimpleIni is built against ICU; its implementation lives in the library.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Loads the file into ini; a missing file is an empty one.
SI_Error load(CSimpleIniA &ini, const QString &fileName)
{
    ini.SetUnicode(true);
    ini.SetSpaces(false); // key=value, as Windows writes it
    if (!QFileInfo::exists(fileName))
        return SI_OK;
    return ini.LoadFile(QFile::encodeName(fileName).constData());
}

[[noreturn]] void throwWriteError(const QString &fileName)
{
    const QString message = QStringLiteral("Не удалось записать файл настроек %1").arg(fileName);
    throw std::runtime_error(message.toStdString());
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName) {}

int TIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QString TIniFile::readString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    CSimpleIniA ini;
    if (load(ini, fileName_) < 0)
        return defaultValue;
    const char *value = ini.GetValue(utf8(section).constData(), utf8(key).constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

void TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    CSimpleIniA ini;
    if (load(ini, fileName_) < 0)
        throwWriteError(fileName_);
    ini.SetValue(utf8(section).constData(), utf8(key).constData(), utf8(value).constData());
    std::string text;
    if (ini.Save(text, false) < 0 || !AtomicFile::write(fileName_, QByteArray::fromStdString(text)))
        throwWriteError(fileName_);
}
