#pragma once

#include "ApplicationComponents.h"

#include <QString>

// Creates every window and data module of the program once, in the fixed order
// of start-up. The order matters: creation handlers may reach the components
// created before them (the data module first, the main window second, the
// scratch-query module fourth), and the first window created is the main one.
class ProgramWindows
{
public:
    static void createAll();

private:
    template<class T>
    static T *create(const char *name)
    {
        auto *component = new T;
        component->setObjectName(QLatin1String(name));
        ApplicationComponents::add(component);
        return component;
    }
};
