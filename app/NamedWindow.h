#pragma once

#include <QString>

// A window created at start-up, reached by its component name, the way the main menu
// and the card pane open the windows of the program. A name that finds no window is
// reported as a list reports a missing record dialog: Форма "name" не найдена!
class NamedWindow
{
public:
    // Shows the dialog modally and returns when it is closed.
    static void showModal(const QString &name);
    // Shows the window without waiting, restored if it was minimised, above the others.
    static void showModeless(const QString &name);

    static void reportMissing(const QString &name);
};
