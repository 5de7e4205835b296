/*
 * Shows how far a recount has come and turns a cancel into a flag. Each call of the callback from
 * progress() goes through proceed(), which moves the bar, shows the window when it is due, runs
 * waiting events and answers whether to go on. reject() arrives among those events.
 */
#include "RecountWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

RecountWindow::RecountWindow(QWidget *parent)
    : QDialog(parent), label_(new QLabel(QStringLiteral("Итоги пересчитываются по движениям товаров..."), this)),
      bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("RecountWindow"));
    setWindowTitle(QStringLiteral("Пересчёт итогов"));
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::rejected, this, &RecountWindow::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    clock_.start();
}

TotalsRecount::Progress RecountWindow::progress()
{
    // The callback holds this, so the window must outlive the recount that calls it.
    return [this](int done, int total) { return proceed(done, total); };
}

bool RecountWindow::proceed(int done, int total)
{
    bar_->setRange(0, total);
    bar_->setValue(done);
    if (!isVisible() && !stopAsked_ && clock_.elapsed() >= shownAfterMs)
        show();
    // A press on the button is delivered inside this call, so stopAsked_ is read after it.
    if (isVisible())
        QCoreApplication::processEvents();
    return !stopAsked_;
}

void RecountWindow::reject()
{
    if (stopAsked_)
        return;
    // QDialog::reject() is not called, as it would hide the window at once.
    stopAsked_ = true;
    label_->setText(QStringLiteral("Пересчёт останавливается: текущий шаг доводится до конца..."));
    if (auto *buttons = findChild<QDialogButtonBox *>())
        buttons->setEnabled(false);
}
