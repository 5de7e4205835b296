#pragma once

#include <QString>

class QLabel;
class QWidget;

// Required fields are marked by their labels: a label whose caption ends in "*" makes
// its buddy required when the buddy is a text-entry control (a line edit of any kind,
// a spin edit, a date picker, a lookup combo, an editable combo box, a text area). A
// check box or a plain drop-down list is never required. What counts is the text the
// control shows: blanks are text, and a lookup combo is empty when its text is.
class RequiredFields
{
public:
    // The first such label of owner, in the order of placing, whose control shows
    // no text; null when every required field is filled.
    static QLabel *firstEmpty(QWidget *owner);

    static bool marksRequired(const QLabel *label);
    static bool isTextEntry(const QWidget *control);
    static QString displayedText(const QWidget *control);
};
