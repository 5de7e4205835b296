#pragma once

// The wait cursor while the program waits for its database longer than half a second
// (another workstation's lock, a long statement on the server, a file another copy
// holds): the data layer tells such a wait's start and end (DatabaseWait) and knows no
// windows. Only a wait of the main thread holds the user up; the workers' waits (the
// background check, copies) change nothing on the screen.
class WaitCursor
{
public:
    // For the program's life: from its start until the application object goes.
    static void install();
    static void uninstall();

private:
    static void waiting(bool on);
};
