/*
 * Turns a refusal already sorted by kind into the Russian sentence shown to the user. The wording
 * method answers the general kinds itself and hands constraint kinds to a second switch, which
 * picks a parser for the condition, column list or engine message. Column names found there go
 * through fieldName, which puts the caller's label in their place. For several kinds the engine's
 * own text is joined to the sentence as details. Nothing is kept between calls except the compiled
 * patterns.
 */
#include "EngineRefusal.h"

#include "MessageDetails.h"

#include <QRegularExpression>
#include <QStringList>

// Looks at the first word only, after trimming and without regard to case: " delete from Tovar" is
// a Delete, and whatever does not start so counts as a Write.
EngineRefusal::Action EngineRefusal::actionOf(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) ? Action::Delete : Action::Write;
}

QString EngineRefusal::wording(const Refusal &refusal, Action action, const LabelOf &labelOf)
{
    switch (refusal.kind) {
    case Kind::None:
        // There is no refusal to word, so the text passes through unchanged.
        return refusal.engineText;
    case Kind::Other:
        return otherRefusal(refusal.engineText);
    case Kind::Busy:
        return busyRefusal(action);
    case Kind::ReadOnly:
        return QStringLiteral("Файл базы данных открыт только для чтения: изменения не могут быть сохранены. "
                              "Проверьте права на файл и на его папку.");
    case Kind::Denied:
        // Which right is missing, for whom, and who gives it (PgDenial); the server's words
        // in the details.
        return MessageDetails::joined(refusal.detail.isEmpty()
                                          ? QStringLiteral("Нет прав на это действие в базе данных на сервере.")
                                          : QStringLiteral("Нет прав на это действие в базе данных на сервере: ")
                                                + refusal.detail,
                                      refusal.engineText);
    case Kind::IoError:
        return MessageDetails::joined(QStringLiteral("Ошибка чтения или записи файла базы данных на диске."),
                                      refusal.engineText);
    case Kind::Full:
        return QStringLiteral("Нет места на диске: изменения не могут быть сохранены.");
    case Kind::Corrupt:
        return MessageDetails::joined(
            QStringLiteral("Файл базы данных повреждён. Восстановите его из резервной копии."), refusal.engineText);
    case Kind::NotADatabase:
        return QStringLiteral("Файл не является базой данных.");
    case Kind::CantOpen:
        return MessageDetails::joined(QStringLiteral("Не удаётся открыть файл базы данных. "
                                                     "Проверьте, что файл и его папка доступны."),
                                      refusal.engineText);
    case Kind::NulInText:
        // Here detail holds the column whose text has the character, not a message.
        return QStringLiteral("Текст содержит недопустимый знак (код 0): %1").arg(fieldName(refusal.detail, labelOf));
    case Kind::TooBig:
        return QStringLiteral("Значение слишком велико для базы данных.");
    case Kind::Mismatch:
        return QStringLiteral("Значение не того типа, что ожидает база данных.");
    case Kind::Disconnected:
        return QStringLiteral("Нет связи с сервером базы данных. Повторите действие, когда связь восстановится.");
    default:
        // Constraint kinds arrive here, and so does any kind without a case above. A new kind
        // therefore needs a case in one of the two switches, or it gets the last wording of
        // constraint.
        return constraint(refusal, action, labelOf);
    }
}

// The engine's own words are English (a server set to Russian answers in Russian): they
// go to the message's details under a Russian sentence.
QString EngineRefusal::otherRefusal(const QString &engineText)
{
    // Three Latin letters in a row mark the text as foreign, so a Russian sentence with "ID" in it
    // is shown as it is. One that quotes a name such as Tovar is moved to the details too, with
    // its whole text kept.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    if (!engineText.contains(latinWord))
        return engineText;
    return MessageDetails::joined(QStringLiteral("База данных не выполнила действие."), engineText);
}

// Separates trouble with the database itself (its file, disk, lock, rights or link) from a refusal
// of the particular values or statement. A kind not listed counts as no fault, so a new one of the
// first sort must be added here.
bool EngineRefusal::isFault(Kind kind)
{
    switch (kind) {
    case Kind::Busy:
    case Kind::ReadOnly:
    case Kind::Denied:
    case Kind::IoError:
    case Kind::Full:
    case Kind::Corrupt:
    case Kind::NotADatabase:
    case Kind::CantOpen:
    case Kind::Disconnected:
        return true;
    default:
        return false;
    }
}

// Another workstation (or another copy of the program on the file) held what the
// statement needed for longer than the program waits; nothing of it was written.
QString EngineRefusal::busyRefusal(Action action)
{
    const QString busy = QStringLiteral("База данных занята на другом рабочем месте. ");
    switch (action) {
    case Action::Write:
        return busy + QStringLiteral("Изменения не сохранены, сохранение можно повторить.");
    case Action::Delete:
        return busy + QStringLiteral("Запись не удалена, удаление можно повторить.");
    // Reached by an action that is neither a write nor a delete, so the sentence makes no claim
    // about saved data.
    default:
        return busy + QStringLiteral("Действие можно повторить.");
    }
}

QString EngineRefusal::constraint(const Refusal &refusal, Action action, const LabelOf &labelOf)
{
    switch (refusal.kind) {
    case Kind::ForeignKey:
        // The same kind covers both ends of a link, and only the action tells them apart: a delete
        // fails because others still point to the record, a write because the record points to
        // nothing.
        return action == Action::Delete
                   ? QStringLiteral("Запись нельзя удалить: на неё ссылаются другие записи.")
                   : QStringLiteral("Запись ссылается на запись справочника или документа, которой нет в базе данных.");
    case Kind::Check:
        return checkRefusal(refusal.detail, labelOf);
    case Kind::Unique:
        return uniqueRefusal(refusal.detail, labelOf);
    case Kind::Datatype:
        // The expected type and the column are read out of the engine's message, so this passes
        // engineText where the neighbouring cases pass detail.
        return typeRefusal(refusal.engineText, labelOf);
    case Kind::NotNull:
        return QStringLiteral("Не заполнено обязательное поле: %1").arg(fieldName(refusal.detail, labelOf));
    default:
        // A trigger's RAISE carries the program's own Russian text.
        return refusal.detail.isEmpty() ? QStringLiteral("Изменение отклонено базой данных.") : refusal.engineText;
    }
}

// The schema's checks are of two kinds: a text's length and a number's range.
QString EngineRefusal::checkRefusal(const QString &condition, const LabelOf &labelOf)
{
    // The patterns match the text of the condition from start to end, so a schema check written in
    // another form falls through to the general sentence. For "length(Name) <= 50" the captures
    // are Name and 50, giving "Текст длиннее 50 знаков: Name" when the column has no label.
    static const QRegularExpression length(QStringLiteral(R"(^length\((\w+)\)\s*<=\s*(\d+)$)"));
    static const QRegularExpression range(QStringLiteral(R"(^(\w+)\s+BETWEEN\s+(\S+)\s+AND\s+(\S+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = length.match(condition); m.hasMatch())
        return QStringLiteral("Текст длиннее %1 знаков: %2").arg(m.captured(2), fieldName(m.captured(1), labelOf));
    // A yes/no column is recognised by its condition, as in "Flag IN (0, 1)"; the space after the
    // comma is optional, but the order 0, 1 is not.
    static const QRegularExpression yesNo(QStringLiteral(R"(^(\w+)\s+IN\s+\(0,\s*1\)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = yesNo.match(condition); m.hasMatch())
        return QStringLiteral("Допускается только «да» или «нет»: %1").arg(fieldName(m.captured(1), labelOf));
    // "Kol BETWEEN 1 AND 999" captures Kol, 1 and 999. The limits are shown as the schema spells
    // them, without being read as numbers.
    if (const QRegularExpressionMatch m = range.match(condition); m.hasMatch())
        return QStringLiteral("Значение вне допустимых пределов (от %1 до %2): %3")
            .arg(m.captured(2), m.captured(3), fieldName(m.captured(1), labelOf));
    // An unrecognised condition is quoted whole, so the message still shows which rule was broken.
    return QStringLiteral("Значение не допускается базой данных (%1).").arg(condition);
}

// "cannot store TEXT value in INTEGER column Tovar.Kol1"
QString EngineRefusal::typeRefusal(const QString &engineText, const LabelOf &labelOf)
{
    // Anchored at the end only, so the words before "in" may vary. The example above gives INTEGER
    // and Tovar.Kol1, and the message becomes "Ожидается целое число: Kol1", or the label of Kol1
    // if it has one.
    static const QRegularExpression store(QStringLiteral(R"(in (\w+) column (\S+)$)"));
    const QRegularExpressionMatch m = store.match(engineText);
    if (!m.hasMatch())
        return QStringLiteral("Значение не того вида, что ожидает база данных.");
    // Upper case makes the comparisons below independent of how the engine spells the type. A type
    // other than INTEGER and REAL is worded as text.
    const QString type = m.captured(1).toUpper();
    const QString expected = type == QLatin1String("INTEGER") ? QStringLiteral("целое число")
                           : type == QLatin1String("REAL")    ? QStringLiteral("число")
                                                              : QStringLiteral("текст");
    return QStringLiteral("Ожидается %1: %2").arg(expected, fieldName(m.captured(2), labelOf));
}

// "Card.ID" or "AktUcenka.G, AktUcenka.Nom"
QString EngineRefusal::uniqueRefusal(const QString &columns, const LabelOf &labelOf)
{
    QStringList names;
    // A key of several columns names each of them, in the engine's order: the second example above
    // gives "G, Nom" where there are no labels.
    for (const QString &column : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << fieldName(column.trimmed().section(QLatin1Char('.'), -1), labelOf);
    return QStringLiteral("Запись с таким значением уже есть: %1").arg(names.join(QStringLiteral(", ")));
}

QString EngineRefusal::fieldName(const QString &column, const LabelOf &labelOf)
{
    // Takes the part after the last dot, so "Card.ID" is looked up as ID; a name without a dot
    // stays whole.
    const QString bare = column.section(QLatin1Char('.'), -1);
    // The label function may be unset, and calling an empty one would throw; with no function or
    // an empty label the bare column name is shown.
    const QString label = labelOf ? labelOf(bare) : QString();
    return label.isEmpty() ? bare : label;
}
