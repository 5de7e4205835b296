#pragma once

#include <QString>

// The program's version, one number for the executable, its About window, the help
// pages and the package: the project's version in CMakeLists.txt.
class ProgramVersion
{
public:
    static QString number();
};
