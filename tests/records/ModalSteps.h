#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Plays the user inside modal windows from a timer. Every message box shown while an
// instance lives is answered (with the next queued answer, else the box's OK or No)
// and its text goes to the journal, so a test sees which questions came in what order.
class ModalSteps : public QObject
{
    Q_OBJECT

public:
    explicit ModalSteps(QStringList *journal);
    ~ModalSteps() override;

    void answerNextBox(QMessageBox::StandardButton answer) { answers_.append(answer); }

    // Runs step once dialog is shown, active and modal; closes it afterwards if the
    // step left it open, so that a failed step cannot hang the test.
    void whenShown(QDialog *dialog, std::function<void()> step);

private:
    void answerBox();

    QStringList *journal_;
    QList<QMessageBox::StandardButton> answers_;
    QTimer boxes_;
};
