#include "ReopenAllQueries.h"

#include "Dataset.h"
#include "Field.h"
#include "TDMSprav.h"
#include "TFormProgressBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QSet>

#include <exception>

namespace {

void showInMessageBox(const QString &text)
{
    // The message keeps its CR line breaks; the box breaks lines on LF.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown, QMessageBox::Ok);
    box.exec();
}

ReopenFailureReporter &reporter()
{
    static ReopenFailureReporter current = showInMessageBox;
    return current;
}

void reopen(Dataset *query)
{
    try {
        query->close();
        query->open();
    } catch (const std::exception &) {
        reporter()(reopenFailureText(*query));
    }
}

QList<Dataset *> moduleQueries()
{
    QList<Dataset *> queries;
    for (QObject *component : DMSprav->children()) {
        if (auto *query = qobject_cast<Dataset *>(component))
            queries.append(query);
    }
    return queries;
}

// The queries with the ones their lookup fields read, at any depth.
QSet<Dataset *> withLookupLists(const QList<Dataset *> &queries)
{
    QSet<Dataset *> needed;
    QList<Dataset *> pending = queries;
    while (!pending.isEmpty()) {
        Dataset *query = pending.takeLast();
        if (!query || needed.contains(query))
            continue;
        needed.insert(query);
        for (const Field *field : query->fields()) {
            if (field->kind() == Field::Kind::Lookup)
                pending.append(field->lookupDataSet());
        }
    }
    return needed;
}

// The bar takes a step for each component in components, queries or not.
void reopenWithProgress(const QObjectList &components)
{
    if (!FormProgressBar)
        new TFormProgressBar(); // kept for the life of the program, as if made at start-up
    QProgressBar *bar = FormProgressBar->PB;
    bar->setMinimum(0);
    bar->setMaximum(int(components.size()));
    bar->setValue(0);
    FormProgressBar->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QObject *component : components) {
        bar->setValue(bar->value() + 1);
        bar->repaint();
        if (auto *query = qobject_cast<Dataset *>(component))
            reopen(query);
    }
    FormProgressBar->hide();
}


} // namespace

QString reopenFailureText(const Dataset &query)
{
    QString text = QStringLiteral("Нет возможности открыть таблицу!\rDMSprav.") + query.objectName()
                 + QLatin1Char('\r');
    for (const QString &line : query.sql())
        text += line + QLatin1String("\r\n");
    return text;
}

ReopenFailureReporter setReopenFailureReporter(ReopenFailureReporter replacement)
{
    ReopenFailureReporter previous = reporter();
    reporter() = replacement ? std::move(replacement) : ReopenFailureReporter(showInMessageBox);
    return previous;
}

void ReopenAllQueries()
{
    if (!DMSprav)
        return;
    reopenWithProgress(DMSprav->children());
}

QList<Dataset *> ReopenQueriesFirst(const QList<Dataset *> &first)
{
    if (!DMSprav)
        return {};
    const QSet<Dataset *> needed = withLookupLists(first);
    QObjectList now;
    QList<Dataset *> rest;
    for (Dataset *query : moduleQueries()) {
        if (needed.contains(query))
            now.append(query);
        else
            rest.append(query);
    }
    reopenWithProgress(now);
    return rest;
}

void ReopenQueriesAfter(const QList<Dataset *> &rest)
{
    for (Dataset *query : rest) {
        if (query)
            reopen(query);
    }
}
