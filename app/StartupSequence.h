#pragma once

class TFormRes;

// What the main window does on its first showing, step by step: destroy the
// splash window, let the user choose the database, note where the program and
// its database are and count the start, open every shared query, and set up
// the program-wide aids. A step that fails is reported through the program-wide
// error report and ends the sequence there; the main window is shown anyway.
class StartupSequence
{
public:
    // False when the user cancelled the choice of database: the program ends.
    bool run();

private:
    static void destroySplash();
    static bool chooseDatabase();
    static void runAfterDatabaseChosen();
    static void showServer();
    static void openQueries();
    static void showResources(TFormRes *resources);
    static void countStart(TFormRes *resources);
};
