#include "ReopenAllQueries.h"

#include "Dataset.h"
#include "Field.h"
#include "SqlError.h"
#include "TDMSprav.h"
#include "TFormProgressBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QHash>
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

bool linkBroke(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const SqlError *>(&error);
    return refusal && refusal->refusal().kind == EngineRefusal::Kind::Disconnected;
}

// False when the link to the server broke: nothing more can be read.
bool reopen(Dataset *query, const QString &keepBy = QString())
{
    try {
        query->reopen(keepBy);
    } catch (const std::exception &error) {
        if (linkBroke(error))
            return false;
        query->close();
        reporter()(reopenFailureText(*query));
    }
    return true;
}

// The field that finds a query's record again: its key, where it has one.
QString keyOf(const Dataset *query)
{
    const Field *key = query->findField(QStringLiteral("Id"));
    return key && key->kind() == Field::Kind::Data ? key->fieldName() : QString();
}

QVariant currentKey(const Dataset *query)
{
    const QString key = keyOf(query);
    if (key.isEmpty() || !query->isActive() || query->isEmpty() || query->isEditing())
        return QVariant();
    return query->findField(key)->value();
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
        auto *query = qobject_cast<Dataset *>(component);
        if (query && !reopen(query))
            break;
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
        if (query && !reopen(query))
            return;
    }
}

bool RereadQueriesKeepingRecords()
{
    if (!DMSprav)
        return true;
    const QList<Dataset *> queries = moduleQueries();
    QHash<Dataset *, QVariant> records;
    for (Dataset *query : queries)
        records.insert(query, currentKey(query));
    for (Dataset *query : queries) {
        if (!query->isEditing() && (query->isActive() || query->closedByLostLink()) && !reopen(query, keyOf(query)))
            return false;
    }
    // A master read again reads its details again from their first record: each round puts
    // back the records of the queries one step further down the chain.
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (Dataset *query : queries) {
            const QVariant record = records.value(query);
            if (record.isNull() || !query->isActive() || query->isEditing() || currentKey(query) == record)
                continue;
            try {
                moved = query->locate(keyOf(query), record) || moved;
            } catch (const std::exception &error) {
                if (linkBroke(error))
                    return false;
                throw;
            }
        }
        if (!moved)
            break;
    }
    return true;
}
