/*
 * Matches the server's English message against anchored patterns in turn, and the first that fits
 * supplies the object's name for a Russian sentence. The outcome depends on the two arguments
 * alone; no query is made.
 */
#include "PgDenial.h"

#include <QHash>
#include <QRegularExpression>

QString PgDenial::explain(const QString &role, const QString &serverText)
{
    const QString who = QStringLiteral("у роли «%1»").arg(role);
    // Schemas and databases are not among these kinds, so their refusals pass on to the patterns
    // below.
    static const QRegularExpression onObject(
        QStringLiteral(R"(^permission denied for (table|view|materialized view|sequence|function|procedure) (.+)$)"));
    // "permission denied for table card" gives the kind "table" and the name "card". The arg()
    // with several arguments fills all places in one pass, so a %2 inside a name is left as it is.
    if (const QRegularExpressionMatch m = onObject.match(serverText); m.hasMatch())
        return QStringLiteral("%1 нет права на %2 %3. Права рабочих мест на строки таблиц даёт владелец схемы "
                              "базы данных: velmar-dbtool --grant-to %4.")
            .arg(who, objectKind(m.captured(1)), m.captured(2), role);

    static const QRegularExpression onSchema(QStringLiteral(R"(^permission denied for schema (.+)$)"));
    // The kind may be two words, as in "materialized view". For "table card" the optional second
    // word is given back, since a name must still follow.
    static const QRegularExpression notOwner(QStringLiteral(R"(^must be owner of (\w+(?: \w+)?) (.+)$)"));
    const QString schemaIsOwners =
        QStringLiteral("Схему программы создаёт и меняет только владелец базы данных; базу данных с владельцем "
                       "создаёт администратор сервера (createdb -O владелец …).");
    if (const QRegularExpressionMatch m = onSchema.match(serverText); m.hasMatch())
        return QStringLiteral("%1 нет права на схему %2. %3").arg(who, m.captured(1), schemaIsOwners);
    if (const QRegularExpressionMatch m = notOwner.match(serverText); m.hasMatch())
        return QStringLiteral("роль «%1» не владеет объектом: %2 %3. %4")
            .arg(role, objectKind(m.captured(1)), m.captured(2), schemaIsOwners);

    static const QRegularExpression onDatabase(QStringLiteral(R"(^permission denied for database (.+)$)"));
    if (const QRegularExpressionMatch m = onDatabase.match(serverText); m.hasMatch())
        return QStringLiteral("%1 нет права на базу данных %2. Право подключаться к ней рабочим местам даёт "
                              "владелец схемы (velmar-dbtool --grant-to), остальные — администратор сервера.")
            .arg(who, m.captured(1));

    // The pattern itself contains a bracket followed by a quote, which would end a plain raw
    // string; hence the "re" delimiter.
    static const QRegularExpression setting(QStringLiteral(R"re(^permission denied to set parameter "(.+)"$)re"));
    if (const QRegularExpressionMatch m = setting.match(serverText); m.hasMatch())
        return QStringLiteral("%1 нет права задать параметр %2. Такой параметр задаёт только администратор сервера.")
            .arg(who, m.captured(1));
    // This message names no object, so a plain comparison is enough.
    if (serverText == QLatin1String("permission denied to create database"))
        return QStringLiteral("%1 нет права создавать базы данных. Базу данных создаёт администратор сервера: "
                              "createdb -O %2 …")
            .arg(who, role);
    // Also reached by kinds with no pattern here, such as "permission denied for type mood".
    return QStringLiteral("%1 нет нужного права.").arg(who);
}

QString PgDenial::objectKind(const QString &kind)
{
    // The Russian words are in the accusative, to follow "нет права на".
    static const QHash<QString, QString> kinds{
        {QStringLiteral("table"), QStringLiteral("таблицу")},
        {QStringLiteral("relation"), QStringLiteral("таблицу")},
        {QStringLiteral("view"), QStringLiteral("представление")},
        {QStringLiteral("materialized view"), QStringLiteral("представление")},
        {QStringLiteral("sequence"), QStringLiteral("последовательность")},
        {QStringLiteral("function"), QStringLiteral("функцию")},
        {QStringLiteral("procedure"), QStringLiteral("процедуру")},
        {QStringLiteral("schema"), QStringLiteral("схему")},
        {QStringLiteral("database"), QStringLiteral("базу данных")},
    };
    // The second argument is the fallback: "index" is not in the table and comes back as "index".
    return kinds.value(kind, kind);
}
