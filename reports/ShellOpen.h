#pragma once

#include <QString>

// The show command for a normal window; the desktop decides how the opened
// document's window appears, so the value is accepted for the callers' sake.
constexpr int SW_SHOWNORMAL = 1;

// Results as the shell gives them: above 32 when the file was handed to its
// application, SE_ERR_NOASSOC when nothing could open it.
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SHELL_OPEN_DONE = 42;

// Opens a file (or a URL) with the desktop's default application, as if the
// user had double-clicked it. A relative file name is taken in directory when
// one is given. The texts are passed whole, whatever their length. The desktop
// starts documents without command-line parameters, so parameters is not used.
int ShellOpen(const QString &fileName, const QString &parameters, const QString &directory,
              int showCommand);
