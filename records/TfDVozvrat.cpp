/*
 * Builds the entry form for a return on top of the shared movement dialog and proposes act
 * numbers. The constructor makes only the act number's edit and button; the date, quantity and
 * price controls must already exist when they are handed to addColumn. A press of the button
 * carries the date from its control into the row, the row's year to ReturnActNumbers, and the
 * number found back into the row's NomAkt field.
 */
#include "TfDVozvrat.h"

#include "Dataset.h"
#include "Field.h"
#include "ReturnActNumbers.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

#include <QPainter>
#include <QToolButton>

namespace {

// The act-number button's picture: a small calculator.
QIcon calculatorGlyph()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(235, 235, 225));
    painter.drawRect(2, 0, 11, 15);
    painter.setBrush(QColor(150, 200, 150));
    painter.drawRect(4, 2, 7, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    // Nine keys of 2 by 2 pixels on a step of 3: columns start at x 4, 7 and 10, rows at y 7, 10
    // and 13, which keeps them inside the body drawn above.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            painter.drawRect(4 + column * 3, 7 + row * 3, 2, 2);
    }
    return QIcon(picture);
}

} // namespace

TfDVozvrat::TfDVozvrat(QWidget *parent)
    : TfDMovement(QStringLiteral("Движение: возврат"), SharedQuery::qDVozvrat, parent)
{
    wwDBSpinEdit1 = makeCountEdit(QStringLiteral("wwDBSpinEdit1"), QStringLiteral("NomAkt"));
    SpeedButton1 = new QToolButton(_p1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(calculatorGlyph());
    SpeedButton1->setToolTip(QStringLiteral("Вычислить\n(макс. № с нач. года + 1)"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TfDVozvrat::SpeedButton1Click));

    addColumn(QStringLiteral("Дата возврата *"), DateZ);
    addColumn(QStringLiteral("\nКоличество *"), Kol);
    addColumn(QStringLiteral("\nЦена за единицу *"), Cena);
    addColumn(QStringLiteral("№ акта (однострочного)\nо снятии товара с продажи\nдля возврата комитенту"),
              wwDBSpinEdit1, SpeedButton1);
}

void TfDVozvrat::SpeedButton1Click()
{
    // The number depends on the year, so without a date there is nothing to count from.
    if (DateZ->text().trimmed().isEmpty()) {
        TApplication::messageBox(QStringLiteral("Введите дату возврата!"));
        DateZ->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The button takes no focus: the date being typed goes to the row here.
    DateZ->updateRecord();
    Dataset *edited = editedDataSet();
    const int year = edited->fieldByName(QStringLiteral("DateZ"))->asDate().year();
    const int next = ReturnActNumbers(SharedModules::query1()).next(year);
    // A row already being edited keeps its state and its other changes; otherwise it must enter
    // editing before the field can be set.
    if (!edited->isEditing())
        edited->edit();
    edited->fieldByName(QStringLiteral("NomAkt"))->setAsInteger(next);
}
