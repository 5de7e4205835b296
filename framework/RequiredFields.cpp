/*
 * Searches a window's labels for the first one marked as required whose buddy control shows no
 * text.
 */
#include "RequiredFields.h"

#include "ComponentOwnership.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QLabel *RequiredFields::firstEmpty(QWidget *owner)
{
    for (QLabel *label : ComponentOwnership::ownedBy<QLabel>(owner)) {
        // The order matters: displayedText returns an empty text for a null or unsupported
        // control, so without isTextEntry before it such a control would be reported as unfilled.
        if (marksRequired(label) && isTextEntry(label->buddy()) && displayedText(label->buddy()).isEmpty())
            return label;
    }
    return nullptr;
}

bool RequiredFields::marksRequired(const QLabel *label)
{
    // Only the very last character counts: "Name*" is marked, "Name*:" is not.
    return label->text().endsWith(QLatin1Char('*'));
}

bool RequiredFields::isTextEntry(const QWidget *control)
{
    if (!control)
        return false;
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control)
        || qobject_cast<const QTextEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control);
}

QString RequiredFields::displayedText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    // QAbstractSpinBox::text() includes any prefix and suffix, so these count as shown text too.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return spin->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return text->toPlainText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText();
    return QString();
}
