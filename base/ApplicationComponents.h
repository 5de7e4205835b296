#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

// The windows and data modules that the program creates once at start-up. The
// application owns them for the life of the process and destroys them, last
// created first, when it ends. Anything can find one of them by its component
// name (its objectName), without regard to letter case: a list finds its record
// dialog this way, a lookup combo its "f" + name dialog.
class ApplicationComponents
{
public:
    // Takes ownership; the component's objectName is its name.
    static void add(QObject *component);

    // The component of that name, or null.
    static QObject *find(const QString &name);

    template<class T>
    static T *find(const QString &name)
    {
        return qobject_cast<T *>(find(name));
    }

    // Every living component, in the order of creation.
    static QList<QObject *> all();

    // Destroys every component, last created first.
    static void destroyAll();

private:
    static std::vector<QPointer<QObject>> &components();
};
