#pragma once

#include <QString>

class QWidget;

// What the choice of database does before it opens the file: PRAGMA quick_check through
// a read-only connection (DatabaseFileCheck). A damaged file is offered the newest good
// copy from its archive (restored on Yes, with a progress bar); a file that cannot be
// written is opened after a warning that says why; a locked file, a read error or a
// file that is no database is refused with its own message.
class OpeningCheck
{
public:
    // True when the file may be opened now. Throws std::runtime_error with the reason
    // when it may not (the user declined the copy, or there is none).
    static bool run(const QString &path, QWidget *parent);

private:
    static void offerCopy(const QString &path, const QString &problem, QWidget *parent);
};
