/*
 * Loads rows through one reusable insert while the table's triggers are away; finish() must follow
 * the last add(), as the destructor restores no trigger and a rollback by the caller would then
 * have to bring them back.
 */
#include "SqliteBulkLoad.h"

#include "Engine.h"
#include "EngineStatement.h"

namespace {

QString quoted(const QString &name)
{
    // An inner quote is doubled, so a"b becomes "a""b"; the copy is needed because replace() edits
    // its string in place.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

SqliteBulkLoad::SqliteBulkLoad(Engine &engine, const QString &table, const QStringList &columns) : engine_(engine)
{
    const auto triggers = engine_.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"));
    triggers->bind(1, table);
    while (triggers->step())
        triggers_.append({triggers->value(0).toString(), triggers->value(1).toString()});
    for (const auto &trigger : std::as_const(triggers_))
        engine_.execute(QStringLiteral("DROP TRIGGER ") + quoted(trigger.first));

    QStringList names, markers;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        names << quoted(columns[c]);
        // For table T, columns A and B give INSERT INTO "T" ("A", "B") VALUES (?1, ?2).
        markers << QLatin1Char('?') + QString::number(c + 1);
    }
    insert_ = engine_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoted(table), names.join(QLatin1String(", ")), markers.join(QLatin1String(", "))));
}

SqliteBulkLoad::~SqliteBulkLoad() = default;

void SqliteBulkLoad::add(const QVariantList &row)
{
    // Values go by position. The reset() below also clears the bindings, so a row shorter than the
    // column list leaves nulls instead of the previous row's values.
    for (qsizetype c = 0; c < row.size(); ++c)
        insert_->bind(int(c + 1), row[c]);
    insert_->step();
    insert_->reset();
}

void SqliteBulkLoad::finish()
{
    insert_.reset();
    for (const auto &trigger : std::as_const(triggers_))
        engine_.execute(trigger.second);
    triggers_.clear();
}
