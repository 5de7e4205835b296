#pragma once

#include "TotalsRecount.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The window of "Пересчитать итоги": how far the recount has come, and "Отмена" that
// stops it at its next step. It shows once the recount has run half a second (a small
// store is done before that) and holds the other windows while it shows; the recount
// runs on the main thread, and its progress lets the events run between its steps.
class RecountWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RecountWindow(QWidget *parent);

    // What the recount calls between its steps: false once "Отмена" was pressed.
    TotalsRecount::Progress progress();
    bool stopAsked() const { return stopAsked_; }

    static constexpr int shownAfterMs = 500;

protected:
    // Esc and the window's close button stop the recount too; the window stays until it has.
    void reject() override;

private:
    bool proceed(int done, int total);

    QLabel *label_;
    QProgressBar *bar_;
    QElapsedTimer clock_;
    bool stopAsked_ = false;
};
