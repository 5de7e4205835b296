/*
 * Answers and drives modal windows while a test is blocked inside their exec(). Tests register
 * expectations beforehand; a timer polls the top modal window from whichever event loop is running
 * and matches it against them. A one-time expectation is tried first, then the standing answer for
 * boxes or dialogs, and a window left over fails the test if failOnUnexpected was called. All of
 * this shares one State, whose expectations and records are dropped when the test function or data
 * row changes.
 */
#include "Modals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

constexpr int pollMs = 5;
// A dialog is acted in once it is the active window; one that never becomes active
// (a platform without focus) is taken after this many polls all the same.
constexpr int activationPolls = 100;
// More unexpected windows than this in one test function: something keeps opening
// them, and the test program stops rather than loop.
constexpr int unexpectedLimit = 20;

struct Expected
{
    enum class Kind { Box, Dialog, Window };
    Kind kind;
    QPointer<QWidget> window; // Kind::Window only
    QMessageBox::StandardButton button = QMessageBox::NoButton; // a Box answered by button
    std::function<void(QWidget *)> act; // everything else
};

// The windows given to an act, left alone by the poll until they hide.
class HandedWindows : public QObject
{
public:
    void add(QWidget *window)
    {
        windows_.insert(window);
        window->installEventFilter(this);
    }
    bool contains(QWidget *window) const { return windows_.contains(window); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once hidden, the window is forgotten, so the same object shown again counts as a new
        // window for the poll.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy) {
            watched->removeEventFilter(this);
            windows_.remove(static_cast<QWidget *>(watched));
        }
        return false;
    }

private:
    QSet<QWidget *> windows_;
};

struct State
{
    QByteArray scope;
    QList<Expected> expected;
    std::optional<QMessageBox::StandardButton> everyBox;
    std::function<void(QDialog *)> everyDialog;
    QList<Modals::Box> boxes;
    QStringList *journal = nullptr;
    int unexpected = 0;
    bool failing = false;
    QPointer<QWidget> waitingFor;
    int waited = 0;
    HandedWindows handed;
    QTimer *timer = nullptr;
};

State &state()
{
    static State s;
    return s;
}

// The running test function and data row; expectations live as long as it does.
QByteArray currentScope()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return QByteArray(function ? function : "") + '/' + QByteArray(tag ? tag : "");
}

// The failing flag, the timer and the handed windows are kept: they outlast a single test
// function.
void forget(State &s)
{
    s.expected.clear();
    s.everyBox.reset();
    s.everyDialog = nullptr;
    s.boxes.clear();
    s.journal = nullptr;
    s.unexpected = 0;
}

// Nothing announces a new test function or row, so the change is noticed here on the next access.
// State has to be reached through this function for stale expectations not to leak into the next
// test.
State &current()
{
    State &s = state();
    const QByteArray scope = currentScope();
    if (scope != s.scope) {
        forget(s);
        s.scope = scope;
    }
    return s;
}

Modals::Box describe(QMessageBox *box)
{
    Modals::Box seen{box->text(), box->windowTitle(), box->icon(), {}, QMessageBox::NoButton, box->detailedText()};
    for (QAbstractButton *button : box->buttons())
        seen.buttons << button->text();
    return seen;
}

QString nameOf(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), box->text());
    return QStringLiteral("modal window %1 \"%2\" (%3)")
        .arg(QLatin1String(window->metaObject()->className()), window->windowTitle(), window->objectName());
}

void fail(const QString &message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// What a user who does not want to go on answers: No, else Cancel, else OK.
QMessageBox::StandardButton refusal(QMessageBox *box)
{
    for (QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (box->button(button))
            return button;
    return QMessageBox::NoButton;
}

// Without the wanted button the box is rejected, so that its exec() returns in any case.
void click(QMessageBox *box, QMessageBox::StandardButton button)
{
    if (QAbstractButton *answer = box->button(button))
        answer->click();
    else
        box->reject();
}

void record(State &s, Modals::Box seen)
{
    if (s.journal)
        s.journal->append(seen.text);
    s.boxes << std::move(seen);
}

// When strict, a missing button fails the test, but the box is still closed with a refusal so the
// test does not hang. The box is described and recorded before the click, which may end its life.
void answer(State &s, QMessageBox *box, QMessageBox::StandardButton wanted, bool strict)
{
    Modals::Box seen = describe(box);
    QMessageBox::StandardButton used = wanted;
    if (!box->button(wanted)) {
        if (strict)
            fail(QStringLiteral("The %1 has no button %2 to answer with").arg(nameOf(box)).arg(int(wanted)));
        used = refusal(box);
    }
    seen.answer = used;
    record(s, std::move(seen));
    click(box, used);
}

void closeLeftOpen(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window))
        click(box, refusal(box));
    else if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

// Runs act on window from the event loop, outside the poll, so that the poll goes on
// answering the windows that act opens in turn.
void hand(State &s, QWidget *window, std::function<void(QWidget *)> act)
{
    // Marked before the call is queued, or a poll in between could hand the same window over
    // twice.
    s.handed.add(window);
    QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        qApp,
        [target, act = std::move(act)] {
            // The window may have closed or been destroyed between queuing and running; the
            // QPointer is then null.
            if (!target || !target->isVisible())
                return;
            act(target);
            // An act that leaves its window open would keep the test stuck in exec(), so the
            // window is closed for it.
            if (target && target->isVisible())
                closeLeftOpen(target);
        },
        Qt::QueuedConnection);
}

bool matches(const Expected &expected, QWidget *window, bool isBox)
{
    switch (expected.kind) {
    case Expected::Kind::Box:
        return isBox;
    case Expected::Kind::Dialog:
        return !isBox;
    case Expected::Kind::Window:
        return expected.window == window;
    }
    return false;
}

bool takeExpected(State &s, QWidget *window, QMessageBox *box)
{
    // The first expectation that fits is taken, not necessarily the oldest: with a dialog and then
    // a box expected, a box that comes first uses the second entry and the dialog entry goes on
    // waiting.
    for (qsizetype i = 0; i < s.expected.size(); ++i) {
        if (!matches(s.expected[i], window, box != nullptr))
            continue;
        // Removed before it is acted on, so it serves one window and the act can register further
        // expectations.
        Expected taken = s.expected.takeAt(i);
        if (box && !taken.act) {
            answer(s, box, taken.button, true);
        } else if (box) {
            // Recorded before the act runs, so the answer in this record stays NoButton whatever
            // the act clicks.
            record(s, describe(box));
            hand(s, box, std::move(taken.act));
        } else {
            hand(s, window, std::move(taken.act));
        }
        return true;
    }
    return false;
}

void unexpected(State &s, QWidget *window)
{
    fail(QStringLiteral("Unexpected %1").arg(nameOf(window)));
    if (auto *box = qobject_cast<QMessageBox *>(window))
        record(s, describe(box));
    if (++s.unexpected > unexpectedLimit)
        qFatal("Modal windows keep opening that no test expects; stopping.");
    closeLeftOpen(window);
}

// A dialog is ready once it is the active window (keys reach it); a message box at once.
bool ready(State &s, QWidget *window, bool isBox)
{
    if (window != s.waitingFor) {
        s.waitingFor = window;
        s.waited = 0;
    }
    // The count rises only while a dialog is inactive; 100 polls of 5 ms make a wait of about half
    // a second.
    return isBox || window->isActiveWindow() || ++s.waited >= activationPolls;
}

void poll()
{
    State &s = current();
    QWidget *top = QApplication::activeModalWidget();
    if (!top || !top->isVisible() || s.handed.contains(top))
        return;
    auto *box = qobject_cast<QMessageBox *>(top);
    if (!ready(s, top, box != nullptr))
        return;
    if (takeExpected(s, top, box))
        return;
    if (box && s.everyBox) {
        answer(s, box, *s.everyBox, false);
    } else if (auto *dialog = qobject_cast<QDialog *>(top); dialog && !box && s.everyDialog) {
        // The standing act is copied, not moved, because it must serve later dialogs too.
        hand(s, dialog, [act = s.everyDialog](QWidget *window) { act(static_cast<QDialog *>(window)); });
    } else if (s.failing) {
        unexpected(s, top);
    }
}

// The timer starts with the first registration and belongs to qApp, so the application object must
// exist by then. Functions that just read the records use current() and start nothing.
State &polling()
{
    State &s = current();
    if (!s.timer) {
        s.timer = new QTimer(qApp);
        s.timer->setInterval(pollMs);
        QObject::connect(s.timer, &QTimer::timeout, poll);
        s.timer->start();
    }
    return s;
}

void expect(Expected expected)
{
    polling().expected.append(std::move(expected));
}

} // namespace

void Modals::answerBox(QMessageBox::StandardButton button)
{
    expect({Expected::Kind::Box, nullptr, button, nullptr});
}

void Modals::onNextBox(std::function<void(QMessageBox *)> act)
{
    expect({Expected::Kind::Box, nullptr, QMessageBox::NoButton,
            [act = std::move(act)](QWidget *window) { act(static_cast<QMessageBox *>(window)); }});
}

// Unlike answerBox, this is not used up: it holds until the scope changes or reset() is called. A
// missing button is no failure here; the box gets a refusal instead.
void Modals::answerEveryBox(QMessageBox::StandardButton button)
{
    polling().everyBox = button;
}

void Modals::onNextDialog(std::function<void(QWidget *)> act)
{
    expect({Expected::Kind::Dialog, nullptr, QMessageBox::NoButton, std::move(act)});
}

// The window has to be modal, since the poll looks at nothing else.
void Modals::whenShown(QWidget *window, std::function<void()> step)
{
    expect({Expected::Kind::Window, window, QMessageBox::NoButton, [step = std::move(step)](QWidget *) { step(); }});
}

void Modals::onEveryDialog(std::function<void(QDialog *)> act)
{
    polling().everyDialog = std::move(act);
}

QList<Modals::Box> Modals::boxes()
{
    return current().boxes;
}

QStringList Modals::texts()
{
    QStringList all;
    for (const Box &box : current().boxes)
        all << box.text;
    return all;
}

Modals::Box Modals::lastBox()
{
    const QList<Box> &all = current().boxes;
    return all.isEmpty() ? Box() : all.last();
}

// The list is not owned and must live until the scope changes or reset() is called, as every
// recorded box appends its text to it.
void Modals::journalInto(QStringList *journal)
{
    polling().journal = journal;
}

void Modals::reset()
{
    forget(current());
}

// Stays on for later test functions as well, because forget() does not clear it.
void Modals::failOnUnexpected()
{
    polling().failing = true;
}
