/*
 * Writes doubles and dates in the default locale's form and other types as QVariant does, then
 * changes the first comma.
 */
#include "ValueText.h"

#include <QDate>
#include <QLocale>

QString VarToStrDot(const QVariant &value)
{
    QString text;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        QLocale locale;
        // Otherwise a grouping comma could be the one replaced; in Russian 1234.5 becomes
        // "1234,5", then "1234.5".
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        text = locale.toString(value.toDouble(), 'g', 15);
    } else if (value.typeId() == QMetaType::QDate) {
        text = QLocale().toString(value.toDate(), QLocale::ShortFormat);
    } else {
        text = value.toString();
    }
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}
