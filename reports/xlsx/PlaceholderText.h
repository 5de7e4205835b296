#pragma once

#include <QList>
#include <QString>

// The text of a template cell cut into literal text and placeholders: "[alias.Field]"
// takes a field of a data source, "[Name]" a parameter. A name is Latin letters,
// digits and "_", not starting with a digit; anything else in brackets is plain text.
class PlaceholderText
{
public:
    struct Part
    {
        QString text;  // the literal text, or the placeholder as written
        QString alias; // a data source, or the parameter's name
        QString field; // empty for a parameter
        bool placeholder = false;
    };

    explicit PlaceholderText(const QString &text);

    bool hasPlaceholder() const { return hasPlaceholder_; }
    // The whole text is one placeholder: the cell takes the value with its type.
    bool isSinglePlaceholder() const { return parts_.size() == 1 && hasPlaceholder_; }
    const QList<Part> &parts() const { return parts_; }

private:
    QList<Part> parts_;
    bool hasPlaceholder_ = false;
};
