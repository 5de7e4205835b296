#include "CardFilter.h"

#include "DateSerial.h"
#include "ValueText.h"

#include <cmath>

namespace {

const QString escapeClause = QStringLiteral(" escape '\\'");
const QChar escapeChar = QLatin1Char('\\');

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

QString CardFilter::selection(const Criteria &criteria)
{
    QStringList conditions;
    conditions << numbers(criteria) << dates(criteria);
    if (criteria.personGiven)
        conditions << QStringLiteral("(Id_Fiz=") + keyText(criteria.person) + QLatin1Char(')');
    if (criteria.allSold)
        conditions << QStringLiteral("(Max=0)");
    conditions << closing(criteria);
    if (criteria.itemGiven)
        conditions << holdingGoods(QStringLiteral("Tovar"), QStringLiteral("Id_Predmet=") + keyText(criteria.item));
    if (!criteria.description.isEmpty()) {
        const QString pattern = QLatin1Char('%') + likeLiteral(criteria.description) + QLatin1Char('%');
        conditions << holdingGoods(QStringLiteral("Tovar"), QStringLiteral("Opis like ") + quoted(pattern) + escapeClause);
    }
    if (!criteria.article.isEmpty()) {
        conditions << holdingGoods(QStringLiteral("Tovar"),
                                   QStringLiteral("Art like ") + quoted(likeLiteral(criteria.article)) + escapeClause);
    }
    const QString price = numberText(criteria.price);
    if (!price.isEmpty())
        conditions << holdingGoods(QStringLiteral("qTovarTek"), QStringLiteral("CenaTek=") + price);
    if (criteria.inStock)
        conditions << holdingGoods(QStringLiteral("qTovarTek"), QStringLiteral("KolTek>0"));
    conditions.removeAll(QString());
    // Every condition is in parentheses, so no blanks are needed around the joint.
    return conditions.join(QStringLiteral("And"));
}

// A NUL would end the statement's text inside the literal: it is dropped.
QString CardFilter::quoted(const QString &text)
{
    QString body = text;
    body.remove(QChar(0));
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

QString CardFilter::likeLiteral(const QString &text)
{
    QString literal;
    literal.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escapeChar)
            literal += escapeChar;
        literal += c;
    }
    return literal;
}

// Both ends are needed: a single number narrows nothing.
QString CardFilter::numbers(const Criteria &criteria)
{
    const QString lower = numberText(criteria.numberFrom);
    const QString upper = numberText(criteria.numberTo);
    if (lower.isEmpty() || upper.isEmpty())
        return QString();
    return QStringLiteral("((ID>=") + lower + QStringLiteral(")and(ID<=") + upper + QStringLiteral("))");
}

// Whole day numbers: a card dated later than midnight of the last day falls outside.
QString CardFilter::dates(const Criteria &criteria)
{
    if (!criteria.dateFrom.isValid() || !criteria.dateTo.isValid())
        return QString();
    const auto dayNumber = [](const QDate &date) {
        return QString::number(qint64(std::floor(DateSerial::fromDate(date))));
    };
    return QStringLiteral("(DateZ between ") + dayNumber(criteria.dateFrom) + QStringLiteral(" and ")
        + dayNumber(criteria.dateTo) + QLatin1Char(')');
}

// "Закрыто (З)" alone narrows nothing; it only says which state "Дата закрытия" keeps.
QString CardFilter::closing(const Criteria &criteria)
{
    if (!criteria.byClosing)
        return QString();
    return criteria.closed ? QStringLiteral("(IsDateV=1)") : QStringLiteral("(IsDateV=0)");
}

QString CardFilter::holdingGoods(const QString &source, const QString &test)
{
    return QStringLiteral("(ID in (Select Id_Card From ") + source + QStringLiteral(" where ") + test
        + QStringLiteral("))");
}

// A name that is in no row of its list has no key: the condition then holds for no
// card, the way the name matches no record.
QString CardFilter::keyText(const QVariant &key)
{
    const QString text = numberText(key);
    return text.isEmpty() ? QStringLiteral("Null") : text;
}

// Digits for a whole number, a decimal dot otherwise; empty for no number.
QString CardFilter::numberText(const QVariant &number)
{
    if (number.isNull())
        return QString();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QString();
    return VarToStrDot(isIntegral(number) ? number : QVariant(value));
}
