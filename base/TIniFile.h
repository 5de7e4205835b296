#pragma once

#include <QString>

// A settings file in the INI format (sections in brackets, key=value lines),
// read from disk on every read and written back on every write, so that the
// file always holds what the program last wrote. Section and key names are
// compared without regard to letter case; keys keep their order in the file.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    QString fileName() const { return fileName_; }

    // A missing file, section or key, or a value that is not a whole number,
    // reads as defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    // Creates the file on the first write. Throws std::runtime_error naming the
    // file when it cannot be read back or written.
    void writeInteger(const QString &section, const QString &key, int value);
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    QString fileName_;
};
