/*
 * Walks the widget tree under an owner and lists the controls that belong to it. The walk stops at
 * nested owners, which are listed themselves but not entered, and at compound controls; ownership
 * is read from a dynamic property, the window flag or the class name. A null owner gives an empty
 * list.
 */
#include "ComponentOwnership.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

namespace {

const char *const ownerProperty = "velmarOwnsComponents";

} // namespace

void ComponentOwnership::markOwner(QWidget *widget)
{
    widget->setProperty(ownerProperty, true);
}

bool ComponentOwnership::ownsComponents(const QWidget *widget)
{
    return widget->isWindow() || widget->property(ownerProperty).toBool() || widget->inherits("TFrameM");
}

QList<QWidget *> ComponentOwnership::ownedBy(QWidget *owner)
{
    QList<QWidget *> controls;
    if (owner)
        collect(owner, controls);
    return controls;
}

void ComponentOwnership::collect(QWidget *parent, QList<QWidget *> &into)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        // Appended before descending, so a panel precedes the controls on it.
        into.append(widget);
        if (!ownsComponents(widget) && !isCompound(widget))
            collect(widget, into);
    }
}

// Controls whose children are their own working parts, not controls of the window.
bool ComponentOwnership::isCompound(const QWidget *widget)
{
    // QScrollArea derives from QAbstractScrollArea, so it must be tested first; otherwise it would
    // count as compound and the controls placed inside it would be left out.
    if (qobject_cast<const QScrollArea *>(widget))
        return false;
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QCalendarWidget *>(widget);
}
