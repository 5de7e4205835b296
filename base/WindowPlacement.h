#pragma once

class QWidget;

// Where the program's windows appear.
class WindowPlacement
{
public:
    // Puts the window in the middle of the screen's work area.
    static void centreOnDesktop(QWidget *window);
};
