#pragma once

#include <QString>

// The marker of another running copy, as a test makes it inside its own process:
// the file of a made-up process id in folder, locked the way a running copy locks
// its own, until this object goes.
class OtherCopyMarker
{
public:
    explicit OtherCopyMarker(const QString &folder, qint64 processId = 1);
    ~OtherCopyMarker();
    OtherCopyMarker(const OtherCopyMarker &) = delete;
    OtherCopyMarker &operator=(const OtherCopyMarker &) = delete;

    // The marker's file name, as a copy with that id names it.
    static QString fileName(const QString &folder, qint64 processId);

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
