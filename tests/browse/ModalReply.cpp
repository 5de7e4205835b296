/*
 * Starts one 5 ms timer, on the first call that sets an answer or a handler, and polls for the
 * active modal widget. The test and the timer's lambda meet in a single static state. Resetting
 * restores the default Ok answer but does not stop the timer, so later message boxes are still
 * answered.
 */
#include "ModalReply.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

struct State
{
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<void(QDialog *)> dialogHandler;
    QList<ModalReply::Box> boxes;
    // Becomes null when the window is destroyed, so a later window at the same address still
    // counts as new.
    QPointer<QWidget> handled;
    QTimer *timer = nullptr;
};

State &state()
{
    static State s;
    return s;
}

void ensureTimer()
{
    State &s = state();
    if (s.timer)
        return;
    s.timer = new QTimer(qApp);
    s.timer->setInterval(5);
    QObject::connect(s.timer, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        State &st = state();
        if (!modal || modal == st.handled)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            st.handled = box;
            st.boxes << ModalReply::Box{box->text(), box->windowTitle(), box->icon()};
            QAbstractButton *button = box->button(st.answer);
            // A box without the chosen button gets its first one.
            if (!button)
                button = box->buttons().value(0);
            button->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && st.dialogHandler) {
            // Marked first, so later ticks skip this dialog while it stays open.
            st.handled = dialog;
            st.dialogHandler(dialog);
        }
    });
    s.timer->start();
}

} // namespace

void ModalReply::answerBoxes(QMessageBox::StandardButton button)
{
    state().answer = button;
    ensureTimer();
}

void ModalReply::onDialog(std::function<void(QDialog *)> handler)
{
    state().dialogHandler = std::move(handler);
    ensureTimer();
}

QList<ModalReply::Box> ModalReply::boxes()
{
    return state().boxes;
}

void ModalReply::reset()
{
    State &s = state();
    s.boxes.clear();
    s.answer = QMessageBox::Ok;
    s.dialogHandler = nullptr;
    s.handled = nullptr;
}
