#pragma once

#include <QString>

#include <functional>

// The database engine refuses in English ("FOREIGN KEY constraint failed", "CHECK
// constraint failed: length(Opis) <= 255", "database is locked"). This words such a
// refusal for the clerk in Russian, naming the field by its label where the caller
// knows it; the program's own prefix ("Ошибка при сохранении…") stays in front of it.
class EngineRefusal
{
public:
    // What the refused statement was doing: a link fails differently for a delete.
    enum class Action { Read, Write, Delete };
    // The label of a column of the refused table; empty when unknown.
    using LabelOf = std::function<QString(const QString &column)>;

    // What a statement's text does: Delete for a DELETE, Write otherwise.
    static Action actionOf(const QString &sql);

    // extendedCode is sqlite3_extended_errcode's; engineText is sqlite3_errmsg's.
    static QString wording(int extendedCode, const QString &engineText, Action action = Action::Write,
                           const LabelOf &labelOf = {});

private:
    static QString constraint(int extendedCode, const QString &engineText, Action action, const LabelOf &labelOf);
    static QString checkRefusal(const QString &condition, const LabelOf &labelOf);
    static QString typeRefusal(const QString &engineText, const LabelOf &labelOf);
    static QString uniqueRefusal(const QString &columns, const LabelOf &labelOf);
    static QString fieldName(const QString &column, const LabelOf &labelOf);
};
