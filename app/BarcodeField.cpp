#include "BarcodeField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Thirteen digits and a little room.
constexpr int fieldChars = 16;
// More than any code a scanner reads, so a wrong one still shows whole in the message.
constexpr int maxCodeLength = 48;

} // namespace

BarcodeField::BarcodeField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BarcodeField"));
    lBarcode = new QLabel(QStringLiteral("Штрихкод"), this);
    lBarcode->setObjectName(QStringLiteral("lBarcode"));
    eBarcode = new QLineEdit(this);
    eBarcode->setObjectName(QStringLiteral("eBarcode"));
    eBarcode->setMaxLength(maxCodeLength);
    eBarcode->setFixedWidth(eBarcode->fontMetrics().horizontalAdvance(QLatin1Char('0')) * fieldChars + 12);
    eBarcode->setToolTip(QStringLiteral("Штрихкод ценника (F11): сканер или 13 цифр и Enter — продажа товара"));
    lBarcode->setBuddy(eBarcode);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(lBarcode);
    layout->addWidget(eBarcode);

    connect(eBarcode, &QLineEdit::returnPressed, this, [this] { emit entered(eBarcode->text()); });
}

void BarcodeField::takeFocus()
{
    eBarcode->setFocus(Qt::ShortcutFocusReason);
    eBarcode->selectAll();
}
