/*
 * Applies shared settings and colours to controls from outside, without the windows taking part.
 * The routines for dates, lookup combos and labels make one pass over the windows registered at
 * the time of the call, so they belong after those windows are created. The focus colouring
 * instead works on the active window and runs again on each focus change once it is hooked. It
 * keeps no record of the control coloured last: it works out the colour of each control of the
 * window anew from where the focus is.
 */
#include "InputAids.h"

#include "ApplicationComponents.h"
#include "ComponentOwnership.h"
#include "SlotGuard.h"
#include "TFormM.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBLookupCombo.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

namespace {

const QColor clAqua(0, 255, 255);
const QColor clBlue(0, 0, 255);
const QColor clRed(255, 0, 0);

// Every control of a kind on every window created at start-up.
template<class T>
void forEachOwned(const std::function<void(T *)> &act)
{
    for (QObject *component : ApplicationComponents::all()) {
        // The registered components need not be windows; the others are passed over.
        if (auto *window = qobject_cast<QWidget *>(component)) {
            for (T *control : ComponentOwnership::ownedBy<T>(window))
                act(control);
        }
    }
}

// Colours an active or inactive window's control shows; a disabled control keeps the
// style's own.
void setColour(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &colour)
{
    // Works on a copy and sets it back only if a colour differs. A focus change visits all the
    // controls of a window, and setting a palette makes a control update itself even when nothing
    // is new.
    QPalette palette = widget->palette();
    bool changed = false;
    for (QPalette::ColorRole role : roles) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            if (palette.color(group, role) != colour) {
                palette.setColor(group, role, colour);
                changed = true;
            }
        }
    }
    if (changed)
        widget->setPalette(palette);
}

bool holdsFocus(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    // The focus often sits in an inner widget, such as the editor inside a spin box, so a focused
    // descendant counts as well.
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// The three kinds of the focus colouring: inputs, lists, and buttons with pictures
// and check boxes. A multi-line text is an input (a rich edit) only while it takes
// typing: a read-only notice is no input and keeps its colour.
bool isInput(const QWidget *widget)
{
    // A rich edit is decided here for good; the other kinds of input count even when they are
    // read-only.
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

bool isList(const QWidget *widget)
{
    return qobject_cast<const QAbstractItemView *>(widget);
}

// A push button without an icon is not marked, so its text keeps its colour with or without the
// focus.
bool isMarkedButton(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QPushButton *>(widget))
        return !button->icon().isNull();
    return qobject_cast<const QCheckBox *>(widget);
}

void colourBackground(QWidget *widget, const QColor &highlight)
{
    // The normal colour comes from the application's palette, because the control's own may still
    // hold the highlight from the last pass.
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Base);
    setColour(widget, {QPalette::Base}, holdsFocus(widget) ? highlight : normal);
}

void colourText(QWidget *widget)
{
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    // Both roles are set since a button draws its caption with ButtonText and a check box commonly
    // with WindowText.
    setColour(widget, {QPalette::WindowText, QPalette::ButtonText}, holdsFocus(widget) ? clBlue : normal);
}

} // namespace

void ScreenActiveControlChange(QObject *)
{
    QWidget *form = QApplication::activeWindow();
    // While another program is in front the colours stay as they are, so the control keeps its
    // highlight until the clerk comes back.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !form)
        return;
    // Going through all the controls also resets the one that has just lost the focus.
    for (QWidget *control : ComponentOwnership::ownedBy(form)) {
        if (isInput(control))
            colourBackground(control, clAqua);
        if (isList(control))
            colourBackground(control, QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase));
        if (isMarkedButton(control))
            colourText(control);
    }
}

// Needs the application object to exist. Call it once: each call adds another connection, and the
// colouring would then run several times per focus change.
void HookScreenActiveControlChange()
{
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     guarded([] { ScreenActiveControlChange(qApp); }));
}

void SetDateDisplayFormat(const QString &format)
{
    forEachOwned<TwwDBDateTimePicker>([&format](TwwDBDateTimePicker *picker) {
        // A format that a picker already has wins over the shared one.
        if (picker->displayFormat().isEmpty())
            picker->setDisplayFormat(format);
    });
}

void SetupLookupCombos()
{
    SetLookupAllowClearKey(true);
    SetLookupAutoDropDown(true);
    SetLookupShowMatchText(true);
    MarkInsertLookups();
}

void SetLookupAllowClearKey(bool allow)
{
    forEachOwned<TwwDBLookupCombo>([allow](TwwDBLookupCombo *combo) { combo->setAllowClearKey(allow); });
}

void SetLookupAutoDropDown(bool autoDropDown)
{
    forEachOwned<TwwDBLookupCombo>(
        [autoDropDown](TwwDBLookupCombo *combo) { combo->setAutoDropDown(autoDropDown); });
}

void SetLookupShowMatchText(bool show)
{
    forEachOwned<TwwDBLookupCombo>([show](TwwDBLookupCombo *combo) { combo->setShowMatchText(show); });
}

void MarkInsertLookups()
{
    // FormM has to be registered before this runs; without it there is no template to compare with
    // and no combo is marked.
    const auto *formM = ApplicationComponents::find<TFormM>(QStringLiteral("FormM"));
    if (!formM)
        return;
    // A reference into the template combo is enough, as the loop below ends before this routine
    // returns.
    const NotInListHandler &inserting = formM->_lcInsert->onNotInList();
    forEachOwned<TwwDBLookupCombo>([&inserting](TwwDBLookupCombo *combo) {
        if (combo->onNotInList().sameRoutine(inserting))
            combo->setButtonTransparent(true);
    });
}

void MarkRequiredLabels()
{
    forEachOwned<QLabel>([](QLabel *label) {
        // Looks at the caption as it is now: "Date*" turns red, "Date* " with a blank at the end
        // does not, and a caption set later is not looked at.
        if (label->text().endsWith(QLatin1Char('*')))
            setColour(label, {QPalette::WindowText}, clRed);
    });
}
