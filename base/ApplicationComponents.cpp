/*
 * Keeps one process-wide list of guarded pointers in the order of adding. find() and all() walk it
 * forwards and skip entries whose object has already been deleted elsewhere, while destroyAll()
 * empties it from the back.
 */
#include "ApplicationComponents.h"

void ApplicationComponents::add(QObject *component)
{
    components().emplace_back(component);
}

QObject *ApplicationComponents::find(const QString &name)
{
    for (const QPointer<QObject> &component : components()) {
        // If two components share a name, the one added first is found.
        if (component && component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component.data();
    }
    return nullptr;
}

QList<QObject *> ApplicationComponents::all()
{
    QList<QObject *> living;
    for (const QPointer<QObject> &component : components()) {
        if (component)
            living.append(component.data());
    }
    return living;
}

void ApplicationComponents::destroyAll()
{
    std::vector<QPointer<QObject>> &list = components();
    // Popped before deletion, so that a destructor that looks a component up
    // never sees one that is being destroyed.
    while (!list.empty()) {
        QPointer<QObject> component = list.back();
        list.pop_back();
        // The pointer is null when the object has already gone, for instance with its parent;
        // deleting null does nothing.
        delete component.data();
    }
}

std::vector<QPointer<QObject>> &ApplicationComponents::components()
{
    static std::vector<QPointer<QObject>> list;
    return list;
}
