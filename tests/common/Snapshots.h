#pragma once

#include <QString>

class QWidget;

// What the snapshot tools share: they draw the program's windows into PNG files, for a
// developer to look at.
namespace Snapshots {

// The start of a tool that shows the program's windows: "<tool> <program folder>
// <picture folder>", the pictures' folder set, the Russian title and texts installed.
// False, after printing the usage, when the arguments are not those two.
bool startProgramTool(int argc, char *argv[]);

// The folder the pictures go to; made when missing.
void setFolder(const QString &folder);

// Where the picture of that name goes.
QString picturePath(const QString &name);

// Lets pending paints, layouts and timers run for a moment.
void settle();

// Saves the window as <name>.png (and, with screen, the whole screen as
// <name>-screen.png, to see pop-ups and placement) and prints its size. Pending events
// are run first; no event loop is entered, so it may be called inside a timer's step.
void save(QWidget *window, const QString &name, bool screen = false);

// The same after settle(), for a window that was just shown or changed.
void saveSettled(QWidget *window, const QString &name, bool screen = false);

} // namespace Snapshots
