#pragma once

#include <QString>
#include <QVariant>

// What an expression reads while it is evaluated: fields of the registered data sources
// by alias, the report variables (PAGE#, TOTALPAGES, DATE, TIME, TITLE, LINE#, given in
// capitals), and the running value of an aggregate by its slot.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    virtual QVariant field(const QString &alias, const QString &name) const = 0;
    virtual QVariant variable(const QString &name) const = 0;
    virtual QVariant aggregate(int slot) const = 0;
};
