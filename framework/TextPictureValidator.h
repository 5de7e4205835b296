#pragma once

#include <QValidator>

// What a text input lets the user type: upper case only, and a picture that fixes
// what each place may hold. In a picture "#" is a digit, "?" a letter, "&" a letter
// in upper case, "@" any character; anything else stands for itself. "######" is
// six digits and nothing more. Text shorter than the picture is let through while
// typing; an empty picture allows any text.
class TextPictureValidator : public QValidator
{
    Q_OBJECT

public:
    explicit TextPictureValidator(QObject *parent = nullptr);

    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool upperCase);
    QString picture() const { return picture_; }
    void setPicture(const QString &picture);

    State validate(QString &input, int &pos) const override;

private:
    static bool fits(QChar character, QChar place);

    bool upperCase_ = false;
    QString picture_;
};
