#pragma once

#include <QString>
#include <QVariant>

// A value's text for SQL: its ordinary text, with the first comma made a dot.
QString VarToStrDot(const QVariant &value);
