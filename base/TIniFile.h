#pragma once

#include <QHash>
#include <QString>

#include <functional>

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

    // Creates the file on the first write. A file that cannot be written (a read-only
    // folder, a file of another user) does not stop the program: what was written is kept
    // for this session and read back from memory, and the handler set with
    // setOnUnwritable hears of it once, with a Russian message naming the file.
    void writeInteger(const QString &section, const QString &key, int value);
    void writeString(const QString &section, const QString &key, const QString &value);

    // False once a write did not reach the file.
    bool isWritable() const { return writable_; }

    static void setOnUnwritable(std::function<void(const QString &message)> handler);

private:
    static QString sessionKey(const QString &section, const QString &key);
    void keepForSession(const QString &section, const QString &key, const QString &value);

    QString fileName_;
    bool writable_ = true;
    // Values that did not reach the file, by section and key in lower case.
    QHash<QString, QString> sessionOnly_;
};
