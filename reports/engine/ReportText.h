#pragma once

#include "ReportExpression.h"

#include <QString>

#include <vector>

class ExpressionContext;

// The content of a text object: literal text with expressions in square brackets,
// "Карточка №[dsCard.\"Id_Card\"] от [DATE]". The expressions are parsed once; the
// display format applies to the value of each of them.
class ReportText
{
public:
    static ReportText parse(const QString &text);

    QString evaluate(const ExpressionContext &context, const QString &format = QString()) const;
    bool isConstant() const;
    std::vector<ReportExpression::AggregateUse> aggregates() const;
    std::vector<ReportExpression::FieldUse> fields() const;

private:
    struct Segment
    {
        QString literal;
        bool isExpression = false;
        ReportExpression expression;
    };
    std::vector<Segment> segments_;
};
