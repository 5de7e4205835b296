#pragma once

#include <QString>

class QWidget;

// What the snapshot tools share: they draw the program's windows into PNG files, for a
// developer to look at.
namespace Snapshots {

// The folder the pictures go to; made when missing.
void setFolder(const QString &folder);

// Lets pending paints, layouts and timers run for a moment.
void settle();

// Saves the window as <name>.png (and, with screen, the whole screen as
// <name>-screen.png, to see pop-ups and placement) and prints its size.
void save(QWidget *window, const QString &name, bool screen = false);

// Types text into the control one character at a time (Cyrillic included).
void typeText(QWidget *control, const QString &text);

} // namespace Snapshots
