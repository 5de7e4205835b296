#pragma once

#include "EngineBulkLoad.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct PgSession;

// Bulk rows into a table on the server: one COPY … FROM STDIN in text format, the rows
// sent in blocks of a few hundred kilobytes, so a million rows take seconds instead of a
// million round trips. The table's row triggers (the kept totals; not the statement
// triggers that move the key sequences past the copied keys) are disabled with
// ALTER TABLE … DISABLE TRIGGER for the copy, which needs the table's owner, and enabled
// again by finish(); the table's links (foreign keys) are dropped and made again by
// finish(), which checks every copied row against them in one join instead of a lookup
// and a lock a row. The caller's transaction holds it all.
class PgBulkLoad final : public EngineBulkLoad
{
public:
    // Throws SqlError.
    PgBulkLoad(std::shared_ptr<PgSession> session, const QString &table, const QStringList &columns);
    // Ends a copy left unfinished, so that the connection can roll back.
    ~PgBulkLoad() override;

    void add(const QVariantList &row) override;
    void finish() override;

    // A value as COPY's text format writes it: \N for null, backslash, tab and line
    // breaks escaped, reals to the last digit.
    static void appendValue(QByteArray &line, const QVariant &value);

private:
    void execute(const QByteArray &sql);
    QList<QList<QByteArray>> rows(const QByteArray &sql);
    void send();
    void endCopy(const char *failure);

    std::shared_ptr<PgSession> session_;
    QByteArray table_;
    QList<QByteArray> triggers_;
    QList<QByteArray> links_; // "ADD CONSTRAINT name FOREIGN KEY …", made again by finish()
    QByteArray pending_;
    bool copying_ = false;
};
