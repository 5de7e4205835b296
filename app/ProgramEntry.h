#pragma once

#include "SingleInstanceMarker.h"

// The program's entry, step by step: the title, the check for a copy that is
// already running, the splash window, the settings file, every window in its
// order, and the event loop with the main window shown maximised.
class ProgramEntry
{
public:
    ProgramEntry();
    ~ProgramEntry();

    // The process's exit code.
    int run();


    // Steps 2 and 3: false when this copy must end at once (the marker could
    // not be made, or another copy runs and the user did not answer Yes).
    static bool mayStart(SingleInstanceMarker &marker);

private:
    static void openSettings();
    int showMainWindowAndRun();

    SingleInstanceMarker marker_;
    bool ended_ = false;
};
