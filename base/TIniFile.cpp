/*
 * Keeps no parsed copy of the settings: a read loads the file anew, and a write loads it, changes
 * one value and replaces the whole text through AtomicFile. A value whose write fails at any step
 * goes into sessionOnly_, which readString asks before the file. It stays there until a later
 * write of the same key succeeds.
 */
#include "TIniFile.h"

#include "AtomicFile.h"

// Debian's SimpleIni is built against ICU; its implementation lives in the library.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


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
    // Success with ini left empty lets the first write build the file. A file that exists but
    // fails to load gives a negative code instead, and writeString then leaves it alone rather
    // than replacing it with a single value.
    if (!QFileInfo::exists(fileName))
        return SI_OK;
    return ini.LoadFile(QFile::encodeName(fileName).constData());
}

std::function<void(const QString &)> &onUnwritable()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

} // namespace

void TIniFile::setOnUnwritable(std::function<void(const QString &message)> handler)
{
    onUnwritable() = std::move(handler);
}

QString TIniFile::sessionKey(const QString &section, const QString &key)
{
    // The line break keeps "ab" with "c" apart from "a" with "bc".
    return section.toLower() + QLatin1Char('\n') + key.toLower();
}

void TIniFile::keepForSession(const QString &section, const QString &key, const QString &value)
{
    sessionOnly_.insert(sessionKey(section, key), value);
    if (!writable_)
        return;
    // Cleared before the handler runs, so a setting that the handler itself writes here cannot set
    // off a second message. Nothing sets it back to true.
    writable_ = false;
    if (onUnwritable())
        onUnwritable()(QStringLiteral("Не удалось записать файл настроек %1.\n"
                                      "Настройки будут действовать до конца работы программы, "
                                      "но не сохранятся. Проверьте права на файл и на его папку.")
                           .arg(QDir::toNativeSeparators(fileName_)));
}

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName) {}

int TIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key yields an empty text, which fails to convert just as "12a" or a number beyond
    // int does; " 12 " reads as 12.
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QString TIniFile::readString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    if (const auto kept = sessionOnly_.constFind(sessionKey(section, key)); kept != sessionOnly_.cend())
        return *kept;
    CSimpleIniA ini;
    if (load(ini, fileName_) < 0)
        return defaultValue;
    // The null default tells a missing key from one with an empty value, which is returned as
    // empty.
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
    std::string text;
    // SimpleIni's errors are negative; its positive codes report an insert or update.
    const bool written = load(ini, fileName_) >= 0
        && ini.SetValue(utf8(section).constData(), utf8(key).constData(), utf8(value).constData()) >= 0
        && ini.Save(text, false) >= 0 && AtomicFile::write(fileName_, QByteArray::fromStdString(text));
    if (written)
        sessionOnly_.remove(sessionKey(section, key));
    else
        keepForSession(section, key, value);
}
