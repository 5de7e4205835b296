#pragma once

#include <QString>

class QWidget;

// The check of every page of the open database (PRAGMA quick_check, about a second for
// each 250 MB of file), run on a worker thread with its own read-only connection once the
// program is open, so that the start does not wait for it. Damage it finds is offered the
// newest good copy (OpeningCheck::offerCopyOfOpenDatabase); a read error is reported
// through the program-wide error report; a file another copy held too long is let be.
class BackgroundFileCheck
{
public:
    // Starts the check of the database at path; parent hosts the question it may ask.
    static void start(const QString &databasePath, QWidget *parent);
    // Ends a check under way early and waits for its thread (before the database is
    // replaced, and at the program's end); its result is then dropped.
    static void stop();
    // Waits for a check under way to end by itself (tests).
    static void wait();
};
