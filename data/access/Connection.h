#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

struct sqlite3;

// The program's connection to its database file (DMSprav's ADOConnection1 is one).
// It opens an existing file of the program and never creates one; every connection
// has foreign keys and recursive triggers on, a busy timeout so that two running copies share the file, and
// the functions that the program's SQL relies on: Year(d) and Month(d) on day numbers,
// a like that ignores letter case for Cyrillic as well as Latin text, and param(name),
// through which the parameterised saved queries read their parameters.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Opens the file at path. Throws SqlError with a Russian reason when the file is
    // missing, is not a database, or lacks the program's tables; stays closed then.
    void open(const QString &path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // The raw handle for the layer's datasets; null while closed.
    sqlite3 *handle() const { return db_; }

    // Runs statements that return no rows; throws SqlError.
    void execute(const QString &sql);

    bool inTransaction() const;
    qint64 lastInsertRowId() const;

    // The values that param(name) answers while a statement of a dataset runs.
    void setStatementParams(const QVariantMap &params) { statementParams_ = params; }
    const QVariantMap &statementParams() const { return statementParams_; }

    // The schema version that this program reads and writes.
    static constexpr int schemaVersion = 3;

signals:
    // Before the file is closed: datasets on this connection close and let go of it.
    void aboutToClose();

private:
    void sizeCaches(qint64 fileSize);
    void checkProgramDatabase();
    void registerFunctions();

    sqlite3 *db_ = nullptr;
    QString path_;
    QVariantMap statementParams_;
};
