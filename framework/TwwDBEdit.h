#pragma once

#include "DataAwareControl.h"

#include <QLineEdit>

class TextPictureValidator;

// The data-aware text edit. Unfocused it shows the field's display text (money with
// the rouble sign); focused, the text to edit. Options: upper case, and a picture
// that fixes what each place may hold ("######": six digits). Money typed with more
// than two decimals goes to the field rounded to whole kopecks on its typed digits, so
// the edit shows afterwards exactly what the record holds.
class TwwDBEdit : public QLineEdit, public DataAwareControl
{
    Q_OBJECT

public:
    explicit TwwDBEdit(QWidget *parent = nullptr);

    FieldDataLink *dataLink() const override { return link_; }
    void updateRecord() override;

    bool upperCase() const;
    void setUpperCase(bool upperCase);
    QString picture() const;
    void setPicture(const QString &picture);

signals:
    // The text changed, typed or set by the program.
    void changed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    QString textForField() const;

    FieldDataLink *link_;
    TextPictureValidator *validator_;
};
