#pragma once

#include <QAbstractButton>

// A two-state switch with its caption on the left: a click, Space or the program turns
// it on or off. Every change of state, by the user or by the program, raises the one
// signal of the new state (switchedOn or switchedOff); setting the state it already has
// raises nothing.
class TRxSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TRxSwitch(const QString &caption = QString(), QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void switchedOn();
    void switchedOff();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect trackRect() const;
    int captionWidth() const;
};
