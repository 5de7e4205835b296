#pragma once

#include <QString>

// The marker by which a starting copy of the program learns that another copy
// is running. Every running copy holds its own marker: a file named after the
// program, the user and the process ("Velmar.<uid>.<pid>.lock") in one folder
// that is the same for every user and session of the machine (/tmp), locked
// with flock() for the life of the process. The kernel drops the lock when the
// process ends, however it ends, so the file of a crashed copy never counts.
class SingleInstanceMarker
{
public:
    enum class State {
        Created,       // this copy holds its marker and no other copy holds one
        AlreadyExists, // this copy holds its marker, and another running copy holds one too
        Failed,        // this copy's marker could not be made
    };

    // The folder of every copy's marker on this machine.
    static QString machineFolder();

    explicit SingleInstanceMarker(const QString &directory = machineFolder(),
                                  const QString &name = QStringLiteral("Velmar"));
    ~SingleInstanceMarker();
    SingleInstanceMarker(const SingleInstanceMarker &) = delete;
    SingleInstanceMarker &operator=(const SingleInstanceMarker &) = delete;

    // Makes and locks this copy's marker (kept until the object goes), then looks
    // for another copy's.
    State create();

private:
    QString ownFileName() const;
    bool lockOwnMarker();
    bool otherCopyRuns() const;
    static bool isHeld(const QString &fileName, bool *ownedByThisUser);

    QString directory_;
    QString name_;
    int fd_ = -1;
};
