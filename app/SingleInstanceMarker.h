#pragma once

#include <QLockFile>
#include <QString>

// The marker by which a starting copy of the program learns that another copy
// is running: a lock file named after the program in the temporary folder. The
// lock of a copy that crashed is stale and does not count.
class SingleInstanceMarker
{
public:
    enum class State {
        Created,       // no other copy runs; this one holds the marker
        AlreadyExists, // another running copy holds it
        Failed,        // the marker could not be made at all
    };

    explicit SingleInstanceMarker(const QString &directory, const QString &name = QStringLiteral("Velmar"));

    // Kept for the life of the process once created.
    State create();

private:
    QLockFile lock_;
};
