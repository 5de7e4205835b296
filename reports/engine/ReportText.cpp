/*
 * Cuts a text into literal and expression segments once, then joins them with fresh values at each
 * evaluation. The order of the segments is the order of the text, and the queries about constancy,
 * aggregates and fields walk the same list without evaluating anything.
 */
#include "ReportText.h"

#include "ReportError.h"
#include "ValueFormat.h"

namespace {

// The end of the bracket that opens at start, past quoted texts; -1 when it does not close.
qsizetype closingBracket(const QString &text, qsizetype start)
{
    // Null means outside quotes. Inside them a ] is plain text and the other kind of quote does
    // not end the quotation, so ["a]b"] closes at its last bracket.
    QChar quote;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(']')) {
            return i;
        }
    }
    return -1;
}

} // namespace

ReportText ReportText::parse(const QString &text)
{
    ReportText result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0) {
            result.segments_.push_back({text.mid(pos), false, {}});
            break;
        }
        // Skipped when two expressions touch or the text starts with one, so no empty literals are
        // stored.
        if (open > pos)
            result.segments_.push_back({text.mid(pos, open - pos), false, {}});
        const qsizetype close = closingBracket(text, open);
        if (close < 0)
            throw ReportError(QStringLiteral("Ошибка в тексте \"%1\": скобка [ не закрыта.").arg(text));
        // For "No[X]!" open is 2 and close is 4, so mid(3, 1) passes "X" to the parser and the
        // scan goes on at 5 with "!".
        result.segments_.push_back({QString(), true, ReportExpression::parse(text.mid(open + 1, close - open - 1))});
        pos = close + 1;
    }
    return result;
}

QString ReportText::evaluate(const ExpressionContext &context, const QString &format) const
{
    // A text of a single literal is returned as it is, without building a new string. An empty
    // text has no segments and falls through to an empty result.
    if (segments_.size() == 1 && !segments_[0].isExpression)
        return segments_[0].literal;
    QString text;
    for (const Segment &segment : segments_)
        text += segment.isExpression ? ValueFormat::text(segment.expression.evaluate(context), format) : segment.literal;
    return text;
}

bool ReportText::isConstant() const
{
    for (const Segment &segment : segments_) {
        if (segment.isExpression)
            return false;
    }
    return true;
}

// Gathers the uses in text order; a use that occurs in two expressions is listed twice.
std::vector<ReportExpression::AggregateUse> ReportText::aggregates() const
{
    std::vector<ReportExpression::AggregateUse> uses;
    for (const Segment &segment : segments_) {
        if (segment.isExpression) {
            const auto more = segment.expression.aggregates();
            uses.insert(uses.end(), more.begin(), more.end());
        }
    }
    return uses;
}

std::vector<ReportExpression::FieldUse> ReportText::fields() const
{
    std::vector<ReportExpression::FieldUse> uses;
    for (const Segment &segment : segments_) {
        if (segment.isExpression) {
            const auto more = segment.expression.fields();
            uses.insert(uses.end(), more.begin(), more.end());
        }
    }
    return uses;
}
