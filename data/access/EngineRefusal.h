#pragma once

#include <QString>

#include <functional>

// A database engine refuses in English ("FOREIGN KEY constraint failed", "CHECK
// constraint failed: length(Opis) <= 255", "database is locked"; a server in its own
// words with a state code). Each engine sorts its refusal into a Refusal, and this words
// it for the clerk in Russian, naming the field by its label where the caller knows it;
// the program's own prefix ("Ошибка при сохранении…") stays in front of it.
class EngineRefusal
{
public:
    // What the refused statement was doing: a link fails differently for a delete.
    enum class Action { Read, Write, Delete };
    enum class Kind {
        None,       // no refusal of the engine: the program's own error
        ForeignKey,
        Check,      // detail: the condition, "length(Opis) <= 255"
        Unique,     // detail: the columns, "AktUcenka.G, AktUcenka.Nom"
        NotNull,    // detail: the column, "Tovar.Kol1"
        Datatype,   // engineText: "cannot store TEXT value in INTEGER column Tovar.Kol1"
        Constraint, // another constraint or a trigger's own text; detail: what followed the colon
        Busy,
        ReadOnly,
        Denied,     // the server's role has no right to it; detail: which, for whom, who gives it
        IoError,
        Full,
        Corrupt,
        NotADatabase,
        CantOpen,
        TooBig,
        Mismatch,
        Disconnected, // the link to the server broke (a restart, the network)
        NulInText,    // detail: the column whose text holds a NUL
        Other,      // worded as the engine said it
    };
    struct Refusal
    {
        Kind kind = Kind::None;
        QString detail;
        QString engineText;
        // Two workstations' saves met (a deadlock, a serialization failure): the same
        // save, run again from its start, does not meet the other one any more.
        bool retryable = false;
        // A commit that a broken link cut off, which the server may or may not have made:
        // its ticket for Connection::commitOutcome; 0 for any other refusal.
        quint64 commitTicket = 0;
    };
    // The label of a column of the refused table; empty when unknown.
    using LabelOf = std::function<QString(const QString &column)>;

    // What a statement's text does: Delete for a DELETE, Write otherwise.
    static Action actionOf(const QString &sql);

    static QString wording(const Refusal &refusal, Action action = Action::Write, const LabelOf &labelOf = {});
    // A fault of the file, the disk, the server or the link to it: nothing the user typed
    // is wrong, and the same save may go through later.
    static bool isFault(Kind kind);

private:
    static QString otherRefusal(const QString &engineText);
    static QString busyRefusal(Action action);
    static QString constraint(const Refusal &refusal, Action action, const LabelOf &labelOf);
    static QString checkRefusal(const QString &condition, const LabelOf &labelOf);
    static QString typeRefusal(const QString &engineText, const LabelOf &labelOf);
    static QString uniqueRefusal(const QString &columns, const LabelOf &labelOf);
    static QString fieldName(const QString &column, const LabelOf &labelOf);
};
