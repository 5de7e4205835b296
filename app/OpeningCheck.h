#pragma once

#include <QString>

class QWidget;

// What the choice of database does before it opens the file, and what it finds once the
// file is open. Before: the schema is read through a read-only connection
// (DatabaseFileCheck, milliseconds); a locked file, a read error or a file that is no
// database is refused with its own message, a file that cannot be written is opened after
// a warning that says why, and a damaged schema is offered the newest good copy from the
// archive (restored on Yes, with a progress bar). After: every page is checked on a worker
// thread (BackgroundFileCheck); damage found there is offered the same copy, put in place
// of the open database on Yes, or left for the user to restore later on No.
class OpeningCheck
{
public:
    // True when the file may be opened now. Throws std::runtime_error with the reason
    // when it may not (the user declined the copy, or there is none).
    static bool run(const QString &path, QWidget *parent);

    // Damage found in the open database at path: offers the newest good copy.
    static void offerCopyOfOpenDatabase(const QString &path, const QString &problem, QWidget *parent);

private:
    static void offerCopy(const QString &path, const QString &problem, QWidget *parent);
    // The copy the user agreed to restore; empty when there is none or the answer was No.
    static QString askForCopy(const QString &path, const QString &problem, QString &missing);
};
