/*
 * Forwards each call to the statement that the connection's engine prepared, and remembers that
 * engine's serial so that a caller can tell whether the connection has moved to another engine
 * since. Apart from isPrepared(), isOn(), reset() and finalize(), the calls need a prepared
 * statement, as they use the pointer unchecked.
 */
#include "Statement.h"

#include "Connection.h"
#include "Engine.h"
#include "EngineStatement.h"
#include "SqlError.h"

#include <utility>

Statement::Statement() = default;

Statement::Statement(Connection &connection, const QString &sql)
{
    Engine *engine = connection.engine();
    if (!engine)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    statement_ = engine->prepare(sql);
    engineSerial_ = engine->serial();
}

Statement::~Statement() = default;

// The source is left as if default-constructed, with no statement and serial 0.
Statement::Statement(Statement &&other) noexcept
    : statement_(std::move(other.statement_)), engineSerial_(std::exchange(other.engineSerial_, 0))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        statement_ = std::move(other.statement_);
        engineSerial_ = std::exchange(other.engineSerial_, 0);
    }
    return *this;
}

bool Statement::isOn(const Connection &connection) const
{
    // Serials are compared, so no engine pointer has to be kept: a statement prepared under serial
    // 3 is not on a connection whose engine now has serial 4.
    return statement_ && connection.engine() && connection.engine()->serial() == engineSerial_;
}

void Statement::finalize()
{
    statement_.reset();
    engineSerial_ = 0;
}

int Statement::parameterCount() const
{
    return statement_->parameterCount();
}

QString Statement::parameterName(int index) const
{
    return statement_->parameterName(index);
}

void Statement::bind(int index, const QVariant &value)
{
    statement_->bind(index, value);
}

bool Statement::step()
{
    return statement_->step();
}

void Statement::reset()
{
    // Tolerates an empty statement, so cleanup can call it after finalize().
    if (statement_)
        statement_->reset();
}

int Statement::columnCount() const
{
    return statement_->columnCount();
}

QString Statement::columnName(int column) const
{
    return statement_->columnName(column);
}

QString Statement::declaredType(int column) const
{
    return statement_->declaredType(column);
}

StorageClass Statement::storageClass(int column) const
{
    return statement_->storageClass(column);
}

QVariant Statement::value(int column) const
{
    return statement_->value(column);
}

void Statement::appendRowTo(RowStore &store) const
{
    statement_->appendRowTo(store);
}
