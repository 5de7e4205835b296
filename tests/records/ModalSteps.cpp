/*
 * Drives modal windows by polling, since exec() holds up the code that opened them. One timer
 * answers message boxes for the object's whole life; whenShown adds another for each dialog it
 * waits for.
 */
#include "ModalSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

constexpr int pollMs = 10;
constexpr int maxPolls = 500;

} // namespace

// The journal is borrowed and must outlive this object.
ModalSteps::ModalSteps(QStringList *journal) : journal_(journal)
{
    connect(&boxes_, &QTimer::timeout, this, &ModalSteps::answerBox);
    boxes_.start(pollMs);
}

ModalSteps::~ModalSteps() = default;

void ModalSteps::answerBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    journal_->append(box->text());
    QMessageBox::StandardButton answer = answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
    // A queued answer the box does not offer falls back to No, and a box without No is rejected.
    if (!box->button(answer))
        answer = QMessageBox::No;
    if (QAbstractButton *button = box->button(answer))
        button->click();
    else
        box->reject();
}

void ModalSteps::whenShown(QDialog *dialog, std::function<void()> step)
{
    auto *timer = new QTimer(this);
    // Shared, because the lambda's own captures are const.
    auto polls = std::make_shared<int>(0);
    QPointer<QDialog> target(dialog);
    connect(timer, &QTimer::timeout, this, [timer, polls, target, step] {
        const bool ready = target && target->isVisible() && QApplication::activeModalWidget() == target
            && target->isActiveWindow();
        // Gives up after 500 polls of 10 ms, about 5 seconds; the step is then skipped and a
        // visible dialog still rejected.
        if (!ready && ++*polls < maxPolls)
            return;
        timer->stop();
        timer->deleteLater();
        if (ready)
            step();
        if (target && target->isVisible())
            target->reject();
    });
    timer->start(pollMs);
}
