/*
 * Answers questions about document numbers with SQL built on the caller's From line, and
 * recognises the database's refusal of a duplicate. next and taken share one scratch query: each
 * closes it, replaces its text and leaves it open, so a caller must not still be reading an
 * earlier result from it.
 */
#include "DocYearNumbers.h"

#include "Dataset.h"
#include "DateSerial.h"
#include "Field.h"
#include "SqlError.h"

DocYearNumbers::DocYearNumbers(Dataset *scratch, const QString &fromLine) : scratch_(scratch), fromLine_(fromLine) {}

int DocYearNumbers::next(int year) const
{
    scratch_->close();
    scratch_->setSql({QStringLiteral("Select Max(Nom) As MaxNom"), fromLine_,
                      QStringLiteral("Where G=") + QString::number(year)});
    scratch_->open();
    // Max over no rows gives one row holding NULL, which has to read as 0 for the first number to
    // be 1.
    return scratch_->fieldByName(QStringLiteral("MaxNom"))->asInteger() + 1;
}

bool DocYearNumbers::taken(int year, qint64 number, qint64 id) const
{
    scratch_->close();
    scratch_->setSql({QStringLiteral("Select ID"), fromLine_,
                      QStringLiteral("Where (G=") + QString::number(year) + QLatin1Char(')'),
                      QStringLiteral("And (Nom=") + QString::number(number) + QLatin1Char(')'),
                      QStringLiteral("And (Id<>") + QString::number(id) + QLatin1Char(')')});
    scratch_->open();
    return !scratch_->isEmpty();
}

int DocYearNumbers::yearOf(const QDate &date)
{
    return date.isValid() ? date.year() : DateSerial::toDate(0.0).year();
}

bool DocYearNumbers::isTakenNumberRefusal(const SqlError &error)
{
    const EngineRefusal::Refusal &refusal = error.refusal();
    // Both columns must be named, or a duplicate in some other unique index would pass for a used
    // number.
    return refusal.kind == EngineRefusal::Kind::Unique && refusal.detail.contains(QLatin1String(".G,"), Qt::CaseInsensitive)
        && refusal.detail.contains(QLatin1String(".Nom"), Qt::CaseInsensitive);
}
