// Expressions of report texts and the display formats, as tables of cases.
#include "ExpressionContext.h"
#include "ReportError.h"
#include "ReportText.h"
#include "ValueFormat.h"
#include "VelmarTestMain.h"

#include <QDate>
#include <QTest>

namespace {

// One row of a source "ds" and fixed variables.
class FixedContext : public ExpressionContext
{
public:
    // Matches the alias and the field without regard to case and throws for an unknown one.
    // "Empty" is a known field with a null value, which is a different case from a missing field.
    QVariant field(const QString &alias, const QString &name) const override
    {
        if (alias.compare(QLatin1String("ds"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("нет источника ") + alias);
        static const QVariantMap row{{QStringLiteral("Name"), QStringLiteral("ВАЗА")},
                                     {QStringLiteral("Kol"), 3},
                                     {QStringLiteral("Cena"), 1234.5},
                                     {QStringLiteral("DateZ"), QDate(2026, 3, 7)},
                                     {QStringLiteral("Empty"), QVariant()},
                                     {QStringLiteral("Цена со скидкой"), 99.9}};
        // QMap looks keys up with regard to case, so the row is searched one by one; that is how
        // "[DS.name]" finds "Name".
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        throw ReportError(QStringLiteral("нет поля ") + name);
    }
    // Names are matched exactly here. Whatever is not listed yields 7, which is where the values
    // of TOTALPAGES and LINE# in the tables come from.
    QVariant variable(const QString &name) const override
    {
        if (name == QLatin1String("PAGE#"))
            return 2;
        if (name == QLatin1String("TITLE"))
            return QStringLiteral("Ценники");
        if (name == QLatin1String("DATE"))
            return QDate(2026, 12, 17);
        return 7;
    }
    // A fixed number whichever aggregate is asked for. It differs from the row's Kol of 3, so a
    // text showing 42 proves that the value came from the context.
    QVariant aggregate(int) const override { return 42; }
};

} // namespace

// Three tables, each with a short runner. The texts are parsed and evaluated against FixedContext,
// the errors need parsing alone, and the formats go straight to ValueFormat without any
// expression. A new case is normally just a new row.
class tst_ReportExpression : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void errors_data();
    void errors();
    void formats_data();
    void formats();
};

void tst_ReportExpression::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const QString none;
    QTest::newRow("literal only") << "Итого:" << none << "Итого:";
    QTest::newRow("quoted field") << "[ds.\"Name\"]" << none << "ВАЗА";
    QTest::newRow("plain field, case ignored") << "[DS.name]" << none << "ВАЗА";
    QTest::newRow("field with a space") << "[ds.\"Цена со скидкой\"]" << none << "99,9";
    QTest::newRow("text around") << "Товар: [ds.\"Name\"], [ds.\"Kol\"] шт." << none << "Товар: ВАЗА, 3 шт.";
    // 3 * 1234.5 = 3703.5, printed with a decimal comma even when no format is given.
    QTest::newRow("product") << "[ds.\"Kol\" * ds.\"Cena\"]" << none << "3703,5";
    // 1 + 6 - 3 / 3 = 6; working from left to right would give another result.
    QTest::newRow("precedence") << "[1 + 2 * 3 - (4 - 1) / 3]" << none << "6";
    // The minus belongs to the field alone: -3 + 1 = -2, not -(3 + 1) = -4.
    QTest::newRow("unary minus") << "[-ds.\"Kol\" + 1]" << none << "-2";
    // Dividing by zero gives an empty text and not an error, so one bad row does not stop a
    // report.
    QTest::newRow("division by zero is empty") << "[ds.\"Kol\" / 0]" << none << "";
    // The slash stands outside the brackets and is plain text. The object's format is applied to
    // both values separately, and thousands are parted by a no-break space.
    QTest::newRow("format of every value") << "[ds.\"Cena\"] / [ds.\"Kol\"]" << "# ##0.00"
                                           << QStringLiteral("1\u00A0234,50 / 3,00");
    // With a text operand, plus joins instead of adding; the number and the date take their
    // default display form.
    QTest::newRow("text joining") << "['№' + ds.\"Kol\" + ' от ' + ds.\"DateZ\"]" << none << "№3 от 07.03.2026";
    QTest::newRow("quote doubled") << "['It''s']" << none << "It's";
    QTest::newRow("conditional true") << "[IIF(ds.\"Kol\" > 2, 'много', 'мало')]" << none << "много";
    QTest::newRow("conditional false") << "[iif(ds.\"Kol\" >= 4 and 1 = 1, 'много', 'мало')]" << none << "мало";
    // The name equals 'ВАЗА', so the comparison is false and its negation true. The bare 0 stands
    // for false.
    QTest::newRow("not, or, <>") << "[IIF(not (ds.\"Name\" <> 'ВАЗА') or 0, 'да', 'нет')]" << none << "да";
    // The angle brackets are literal text that makes the empty value between them visible.
    QTest::newRow("null field") << "<[ds.\"Empty\"]>" << none << "<>";
    QTest::newRow("null is zero in sums") << "[ds.\"Empty\" + 1]" << none << "1";
    QTest::newRow("date format") << "[ds.\"DateZ\"]" << "DD.MM.YY" << "07.03.26";
    // FORMAT returns finished text, so it can give one value a format of its own inside an object
    // that has none.
    QTest::newRow("FORMAT function") << "[FORMAT(ds.\"Cena\", '0.0')] р." << none << "1234,5 р.";
    QTest::newRow("variables") << "Стр. [PAGE#] из [TOTALPAGES], [TITLE], [DATE], строка [LINE#]" << none
                               << "Стр. 2 из 7, Ценники, 17.12.2026, строка 7";
    QTest::newRow("aggregate") << "[SUM(ds.\"Kol\")]" << "# ##0.00" << "42,00";
    // The number 3 becomes the twelve digits 200000000003 plus a check digit. The weights 1 and 3
    // give 2 * 1 + 3 * 3 = 11, and 9 more reach the next ten.
    QTest::newRow("EAN13 function") << "[EAN13(ds.\"Kol\")]" << none << "2000000000039";
    // A closing bracket inside quotes does not end the expression.
    QTest::newRow("bracket in a string") << "[']']" << none << "]";
    // This row and the next two sit exactly on the nesting limit of 200 and must still work;
    // errors_data() has the same three with 201.
    QTest::newRow("200 nested brackets") << "[" + QString(200, '(') + "1" + QString(200, ')') + "]" << none << "1";
    // An even number of minuses cancels out.
    QTest::newRow("200 minuses") << "[" + QString(200, '-') + "1]" << none << "1";
    // 1 and two hundred more ones make 201. A chain of additions uses up levels just as brackets
    // do.
    QTest::newRow("200 additions") << "[1" + QString("+1").repeated(200) + "]" << none << "201";
}

void tst_ReportExpression::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ReportText::parse(text).evaluate(FixedContext(), format), expected);
}

void tst_ReportExpression::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::newRow("unclosed bracket") << "Итого [ds.\"Kol\"" << "не закрыта";
    // Refused while parsing. Left to evaluation it would pass unnoticed, because FixedContext
    // answers 7 for names it does not list.
    QTest::newRow("unknown variable") << "[PAGES]" << "PAGES";
    QTest::newRow("unknown function") << "[ROUNDUP(1)]" << "ROUNDUP";
    // IIF takes a condition and two results; the message has to name the function.
    QTest::newRow("arguments") << "[IIF(1, 2)]" << "IIF";
    QTest::newRow("trailing text") << "[1 2]" << "лишний текст";
    QTest::newRow("open string") << "['abc]" << "не закрыт";
    QTest::newRow("field without a name") << "[ds.]" << "нет имени поля";
    QTest::newRow("201 nested brackets") << "[" + QString(201, '(') + "1" + QString(201, ')') + "]"
                                         << "вложено глубже 200 уровней";
    QTest::newRow("201 minuses") << "[" + QString(201, '-') + "1]" << "вложено глубже 200 уровней";
    QTest::newRow("201 additions") << "[1" + QString("+1").repeated(201) + "]" << "вложено глубже 200 уровней";
}

void tst_ReportExpression::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    try {
        // Parsing alone has to throw, before any data is read, so no context is passed.
        ReportText::parse(text);
        QFAIL("no error");
    } catch (const ReportError &error) {
        // Only a telling part of the message is compared, which leaves the rest of the wording
        // free to change.
        QVERIFY2(error.message().contains(part), qPrintable(error.message()));
    }
}

void tst_ReportExpression::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Expected texts are typed with ordinary spaces and converted, because the two kinds of space
    // look alike in the source.
    const QChar space(0x00A0);
    QTest::newRow("money grouped") << QVariant(1234567.891) << "# ##0.00" << QString("1 234 567,89").replace(' ', space);
    QTest::newRow("small money") << QVariant(5) << "# ##0.00" << "5,00";
    // The 0 before the decimal point forces a leading zero.
    QTest::newRow("below one") << QVariant(0.5) << "# ##0.00" << "0,50";
    QTest::newRow("negative") << QVariant(-1500.0) << "# ##0.00" << QString("-1 500,00").replace(' ', space);
    QTest::newRow("rounding") << QVariant(1.006) << "0.00" << "1,01";
    // The comma in "#,##0" asks for grouping as the space does, and it too prints as a no-break
    // space. 1234.6 rounds to 1235.
    QTest::newRow("no decimals") << QVariant(1234.6) << "#,##0" << QString("1 235").replace(' ', space);
    // Places marked # are left out when they are not needed: "2,5" and not "2,50".
    QTest::newRow("optional decimals") << QVariant(2.5) << "0.##" << "2,5";
    QTest::newRow("suffix kept") << QVariant(150) << "# ##0.00 руб." << "150,00 руб.";
    QTest::newRow("zero") << QVariant(0) << "# ##0.00" << "0,00";
    QTest::newRow("date") << QVariant(QDate(2026, 1, 5)) << "DD.MM.YYYY" << "05.01.2026";
    QTest::newRow("date short year") << QVariant(QDate(2026, 1, 5)) << "DD.MM.YY" << "05.01.26";
    // NN stands for the minutes; MM is already taken by the month.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 5), QTime(9, 7))) << "DD.MM.YYYY HH:NN"
                                   << "05.01.2026 09:07";
    QTest::newRow("date without format") << QVariant(QDate(2026, 12, 31)) << "" << "31.12.2026";
    QTest::newRow("number without format") << QVariant(12.25) << "" << "12,25";
    QTest::newRow("whole double") << QVariant(12.0) << "" << "12";
    // A null stays empty even under a number format; compare the zero above, which prints "0,00".
    QTest::newRow("null") << QVariant() << "# ##0.00" << "";
    // A number format does not touch a value that is text.
    QTest::newRow("text keeps") << QVariant(QStringLiteral("абв")) << "# ##0.00" << "абв";
}

void tst_ReportExpression::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ValueFormat::text(value, format), expected);
}

VELMAR_TEST_MAIN(tst_ReportExpression)
#include "tst_ReportExpression.moc"
