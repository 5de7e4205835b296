/*
 * Checks text place by place against a picture while it is typed, rewriting letters to upper case
 * where asked.
 */
#include "TextPictureValidator.h"

TextPictureValidator::TextPictureValidator(QObject *parent) : QValidator(parent) {}

void TextPictureValidator::setUpperCase(bool upperCase)
{
    upperCase_ = upperCase;
    emit changed();
}

void TextPictureValidator::setPicture(const QString &picture)
{
    picture_ = picture;
    emit changed();
}

// Upper-casing here changes the text as it is typed, with the cursor left in place.
QValidator::State TextPictureValidator::validate(QString &input, int &) const
{
    if (upperCase_)
        input = input.toUpper();
    if (picture_.isEmpty())
        return Acceptable;
    if (input.size() > picture_.size())
        return Invalid;
    for (int i = 0; i < input.size(); ++i) {
        // The case is settled here because fits() treats "&" like "?" and accepts either case.
        if (picture_.at(i) == QLatin1Char('&'))
            input[i] = input.at(i).toUpper();
        if (!fits(input.at(i), picture_.at(i)))
            return Invalid;
    }
    // With "######", "123" is Intermediate and "123456" is Acceptable. Empty input is Acceptable
    // too, so a field with a picture can be left blank.
    return input.size() == picture_.size() || input.isEmpty() ? Acceptable : Intermediate;
}

bool TextPictureValidator::fits(QChar character, QChar place)
{
    switch (place.unicode()) {
    case '#':
        return character.isDigit();
    case '?':
    case '&':
        return character.isLetter();
    case '@':
        return true;
    default:
        return character == place;
    }
}
