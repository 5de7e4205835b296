#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class ExpressionContext;

// One expression of a report text, parsed once and evaluated for every row:
//   dsCard."Name"            a field of a registered data source (alias.Field also works)
//   PAGE# TOTALPAGES DATE TIME TITLE LINE#   report variables
//   SUM(x) COUNT() MIN(x) MAX(x)            aggregates over the rows of a footer's band
//   + - * / ( )  = <> < > <= >=  and or not   arithmetic, comparison, logic
//   'text' + x               joins texts when either side is text
//   IIF(condition, a, b)     the conditional
//   FORMAT(x, '# ##0.00')    a value in a display format
//   EAN13(x)                 the barcode of the article with key x (ArticleBarcode)
// Names of variables and functions ignore case. A text that does not parse throws
// ReportError naming the expression; so does one nested deeper than maxDepth levels
// (brackets, calls, operators): far beyond a hand-written expression, well within the
// stack of the recursive parser and evaluator, which several thousand levels overflow.
class ReportExpression
{
public:
    static constexpr int maxDepth = 200;

    enum class Aggregate { Sum, Count, Min, Max };

    struct Node;
    // An aggregate call in the expression; the layout gives it a slot in which the
    // running value is kept and feeds it the argument of every row.
    struct AggregateUse
    {
        Aggregate function;
        Node *node;
    };

    // A field the expression reads: the data source's alias and the field's name.
    struct FieldUse
    {
        QString alias;
        QString field;
    };

    static ReportExpression parse(const QString &text);

    QVariant evaluate(const ExpressionContext &context) const;
    std::vector<AggregateUse> aggregates() const;
    // Every field read anywhere in the expression, in the order written.
    std::vector<FieldUse> fields() const;
    static void setSlot(const AggregateUse &use, int slot);
    // The argument of an aggregate for the current row (1 for COUNT).
    static QVariant argument(const AggregateUse &use, const ExpressionContext &context);

private:
    std::shared_ptr<Node> root_;
};
