#pragma once

#include <QList>
#include <QString>

#include <functional>

class Dataset;

// Closes and opens again every query of DMSprav, in the order the module holds them,
// behind the progress window FormProgressBar. A query that cannot be opened is reported
// once, by name and SQL text, and closed, and the reload goes on with the next one. A
// broken link to the server stops the reload at once without a report (the main window
// says that the link is lost): the queries keep the rows they had.
void ReopenAllQueries();

// Once the link to the server is back: every query of DMSprav that was open, or whose
// opening the broken link stopped, is read again, its current record kept by its key (Id)
// where it has one; a query being edited (a record dialog holds what was typed) is left as
// it is. False, leaving the rest, when the link broke again; a query that cannot be opened
// for another reason is reported as above.
bool RereadQueriesKeepingRecords();

// The start's reading in two steps, so that the main window shows its lists without
// waiting for the reference books: ReopenQueriesFirst opens the queries in first and
// those their lookup fields read, behind the progress window, and gives back the rest
// of DMSprav's queries; ReopenQueriesAfter opens those, in the module's order, without
// the progress window (the main window is up by then). Failures are reported as above.
QList<Dataset *> ReopenQueriesFirst(const QList<Dataset *> &first);
void ReopenQueriesAfter(const QList<Dataset *> &rest);

// The report of a query that cannot be opened:
// "Нет возможности открыть таблицу!\rDMSprav." + name + "\r" + each SQL line + "\r\n".
QString reopenFailureText(const Dataset &query);

// Where that report goes; by default a modal message box with an OK button. Gives back
// the reporter it replaces, so that a caller (a test) can put it back.
using ReopenFailureReporter = std::function<void(const QString &text)>;
ReopenFailureReporter setReopenFailureReporter(ReopenFailureReporter reporter);
