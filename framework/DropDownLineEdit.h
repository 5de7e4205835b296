#pragma once

#include <QLineEdit>

class QToolButton;

// A text input with a drop-down button inside its right edge, for the lookup combo
// and the date picker. The button, F4 and Alt+Down open or close the drop-down; the
// button never takes the focus. The button may look flat ("transparent").
class DropDownLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DropDownLineEdit(QWidget *parent = nullptr);

    QToolButton *dropDownButton() const { return button_; }
    bool buttonTransparent() const;
    void setButtonTransparent(bool transparent);

    virtual void dropDown() = 0;
    virtual void closeUp() = 0;
    virtual bool isDroppedDown() const = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggleDropDown();
    void placeButton();

    QToolButton *button_;
};
