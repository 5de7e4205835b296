#pragma once

#include "EngineStatement.h"

#include <QByteArray>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <vector>

struct PgSession;

// A prepared statement on a PostgreSQL server. The program's SQL is taken as the file
// engine takes it: ":Name" and "?1" markers become the server's "$1", "[Name]" a quoted
// name, like the server's ILIKE (the program's like ignores letter case). A run executes at the first step and keeps the whole result, which the steps
// then walk; values come as text and are read into the storage classes by the column's
// type (whole numbers, reals, text, bytes), reals to the last digit, so a day number or
// an amount reads back exactly as it was written.
class PgStatement final : public EngineStatement
{
public:
    // Throws SqlError.
    PgStatement(std::shared_ptr<PgSession> session, const QString &sql);
    ~PgStatement() override;
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    int parameterCount() const override;
    QString parameterName(int index) const override;
    void bind(int index, const QVariant &value) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    StorageClass storageClass(int column) const override;
    QVariant value(int column) const override;
    void appendRowTo(RowStore &store) const override;

    // The statement in the server's dialect; markers gets one name a parameter
    // (":Name", or "?N" for a numbered one).
    static QByteArray translate(const QString &sql, QStringList *markers);
    static StorageClass storageClassOf(Oid type);

private:
    // A bound value as the server reads it in text; bytes stay bytes (binary format).
    static std::optional<QByteArray> textOf(const Bound &bound);
    PGconn *conn() const;
    void prepare();
    void describe();
    void run();
    void sendParams();
    bool readsParams(const QByteArray &text);

    std::shared_ptr<PgSession> session_;
    QString sql_;
    QByteArray text_; // in the server's dialect
    QByteArray name_;
    bool prepared_ = false;
    quint64 generation_ = 0; // of the session's connection it was prepared on
    QStringList markers_;
    std::vector<std::optional<QByteArray>> values_;
    std::vector<int> formats_;
    bool readsParams_ = true;
    QStringList columnNames_;
    std::vector<Oid> columnTypes_;
    PGresult *result_ = nullptr;
    int row_ = -1;
};
