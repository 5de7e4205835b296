#pragma once

#include "DataAwareControl.h"

#include <QAbstractSpinBox>
#include <QVariant>

// The data-aware spin edit: a whole or a decimal number that may also be empty. The
// arrows step by the increment and stop at the bounds; a number typed beyond a bound
// becomes that bound when the user leaves the control, and one typed with more decimals
// than it keeps is rounded then, half away from zero on its typed digits. Bounds equal to each other
// (both 0 at first) mean no bounds. Decimals 0 is a whole number; with a field bound
// and no decimals set, a non-integer field gets two.
class TwwDBSpinEdit : public QAbstractSpinBox, public DataAwareControl
{
    Q_OBJECT

public:
    explicit TwwDBSpinEdit(QWidget *parent = nullptr);

    FieldDataLink *dataLink() const override { return link_; }
    void updateRecord() override;

    // The number shown, null when the control is empty.
    QVariant value() const;
    void setValue(const QVariant &value);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    double increment() const { return increment_; }
    void setIncrement(double increment) { increment_ = increment; }
    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    void setBounds(double minValue, double maxValue);
    bool isBounded() const { return min_ < max_; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

signals:
    // The text changed, typed, stepped or set by the program.
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void clampToBounds();
    void roundTypedDecimals();
    QString textOf(double number) const;
    static QVariant parse(const QString &text);

    FieldDataLink *link_;
    int decimals_ = 0;
    bool decimalsSet_ = false;
    double increment_ = 1;
    double min_ = 0;
    double max_ = 0;
};
