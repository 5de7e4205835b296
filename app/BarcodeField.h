#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The scan field of the card list's bar: the caption "Штрихкод" and a line for the
// code of a price tag, read by a scanner or typed; Enter hands the code on.
class BarcodeField : public QWidget
{
    Q_OBJECT

public:
    explicit BarcodeField(QWidget *parent = nullptr);

    QLabel *lBarcode;
    QLineEdit *eBarcode;

    // The focus in the line, its text selected, so the next code replaces it.
    void takeFocus();

signals:
    void entered(const QString &code);
};
