/*
 * Asks for a report period and does nothing with it itself. The constructor fills both pickers
 * with a usable default; the caller runs the dialog and, once it is accepted, reads the two dates
 * through first() and last().
 */
#include "TfOtchetPeriod.h"

#include "ProgramClock.h"
#include "TwwDBDateTimePicker.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfOtchetPeriod::TfOtchetPeriod(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Отчет комиссионера"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Период"), this);
    layout->addWidget(group);
    auto *row = new QHBoxLayout(group);
    pDate1 = new TwwDBDateTimePicker(group);
    pDate1->setObjectName(QStringLiteral("pDate1"));
    pDate2 = new TwwDBDateTimePicker(group);
    pDate2->setObjectName(QStringLiteral("pDate2"));
    const QDate today = ProgramClock::today();
    for (TwwDBDateTimePicker *picker : {pDate1, pDate2}) {
        picker->setDisplayFormat(QStringLiteral("DD.MM.YYYY"));
        // The sample text has one digit more than a real date, and 40 pixels are added beside it,
        // so the date is not cut off.
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    }
    // Opened on 15 March 2024, the dialog proposes 01.01.2024 to 15.03.2024.
    pDate1->setDate(QDate(today.year(), 1, 1));
    pDate2->setDate(today);
    row->addWidget(pDate1);
    row->addWidget(new QLabel(QStringLiteral("-"), group));
    row->addWidget(pDate2);
    row->addStretch(1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Просмотр"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the picker itself, so it must be called while the dialog object still exists.
QDate TfOtchetPeriod::first() const
{
    return pDate1->date();
}

QDate TfOtchetPeriod::last() const
{
    return pDate2->date();
}
