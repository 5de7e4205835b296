#pragma once

#include <QString>

#include <functional>

class Dataset;

// Closes and opens again every query of DMSprav, in the order the module holds them,
// behind the progress window FormProgressBar. A query that cannot be opened is reported
// once, by name and SQL text, and the reload goes on with the next one.
void ReopenAllQueries();

// The report of a query that cannot be opened:
// "Нет возможности открыть таблицу!\rDMSprav." + name + "\r" + each SQL line + "\r\n".
QString reopenFailureText(const Dataset &query);

// Where that report goes; by default a modal message box with an OK button. Gives back
// the reporter it replaces, so that a caller (a test) can put it back.
using ReopenFailureReporter = std::function<void(const QString &text)>;
ReopenFailureReporter setReopenFailureReporter(ReopenFailureReporter reporter);
