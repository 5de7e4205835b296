#pragma once

#include <QList>

class QWidget;

// Which controls belong to a window, as the program-wide aids and the record dialogs
// see them: every control placed on the window, at any depth of panels and group
// boxes, in the order of placing. Not included: the controls of an embedded frame (the
// frame owns them and looks after them itself), those of another window, and the inner
// parts of a compound control (the line edit inside a spin box, the viewport of a grid).
class ComponentOwnership
{
public:
    // Marks a widget that owns its own controls, like an embedded browse frame.
    static void markOwner(QWidget *widget);
    // A window, a marked widget, or a browse frame.
    static bool ownsComponents(const QWidget *widget);

    // The controls that owner owns, depth first in the order of placing.
    static QList<QWidget *> ownedBy(QWidget *owner);

    template<class T>
    static QList<T *> ownedBy(QWidget *owner)
    {
        QList<T *> found;
        for (QWidget *widget : ownedBy(owner)) {
            if (T *control = qobject_cast<T *>(widget))
                found.append(control);
        }
        return found;
    }

private:
    static void collect(QWidget *parent, QList<QWidget *> &into);
    static bool isCompound(const QWidget *widget);
};
