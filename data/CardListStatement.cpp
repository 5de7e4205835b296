/*
 * Takes the card list's SQL apart into source, selection and ordering, and puts it together again.
 * The parts are kept without their Where and Order By words, which priceTagLines adds back, so one
 * part can change without touching the others.
 */
#include "CardListStatement.h"

namespace {

const QString selectLine = QStringLiteral("Select *");
const QString whereWord = QStringLiteral("Where ");
const QString orderWords = QStringLiteral("Order By ");

// The rest of line after its leading words, when it begins with them (case ignored).
bool takeRest(const QString &line, const QString &words, QString &rest)
{
    if (!line.startsWith(words, Qt::CaseInsensitive))
        return false;
    rest = line.mid(words.size());
    return true;
}

} // namespace

CardListStatement::CardListStatement()
    : source_(QStringLiteral("from qCardGrid")), ordering_(QStringLiteral("ID"))
{
}

CardListStatement::CardListStatement(const QStringList &lines) : CardListStatement()
{
    // Starts at 1 to pass over the Select line. A list without an ordering line keeps the default
    // ID.
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString &line = lines.at(at);
        if (takeRest(line, whereWord, selection_) || takeRest(line, orderWords, ordering_))
            continue;
        if (line.startsWith(QLatin1String("from "), Qt::CaseInsensitive))
            source_ = line;
    }
}

QStringList CardListStatement::lines() const
{
    return QStringList{selectLine} + priceTagLines();
}

void CardListStatement::setSelection(const QString &selection)
{
    selection_ = selection;
}

void CardListStatement::setOrdering(const QString &field)
{
    ordering_ = field;
}

QStringList CardListStatement::priceTagLines() const
{
    QStringList lines{source_};
    // Without a selection the whole line is left out, since a bare Where is not valid SQL.
    if (!selection_.isEmpty())
        lines << whereWord + selection_;
    lines << orderWords + ordering_;
    return lines;
}
