/*
 * Fills Excel templates from in-memory tables and parameters, then reads the saved workbook back
 * and compares it with positions worked out from the number of rows. initTestCase has to run
 * first, as it writes the two templates that later tests share in one temporary folder; tests that
 * need a special template make it there themselves. The sources come from actSource and
 * rowsSource, and the cell values expected later repeat the arithmetic used there, so the two must
 * change together. Refusals are checked through the text of XlsxError and through the files left
 * in the folder.
 */
#include "TableSource.h"
#include "VelmarTestMain.h"
#include "XlsxArchive.h"
#include "XlsxError.h"
#include "XlsxProbe.h"
#include "XlsxTemplateFiller.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QObject>
#include <QTemporaryDir>

namespace {

const QDate actDate(2026, 12, 17);

// One row with the act's number and its date at midnight; filled into the title they read "Акт № 5
// от 17.12.2026".
TableSource actSource()
{
    return TableSource({QStringLiteral("Nom"), QStringLiteral("DateZ")}, {{5, QDateTime(actDate, QTime(0, 0))}});
}

// Row n holds n, its name, n % 7 + 1 and 100.5 + n: row 8 is 8, "Товар 8", 2 and 108.5. Quantities
// stay within 1 to 7, and prices end in .5, which a double holds exactly, so the tests may compare
// them for equality. A count of 0 gives the columns without rows.
TableSource rowsSource(int count)
{
    QList<QVariantList> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({n, QStringLiteral("Товар %1").arg(n), n % 7 + 1, 100.5 + n});
    return TableSource({QStringLiteral("N"), QStringLiteral("Name"), QStringLiteral("Kol"), QStringLiteral("Cena")},
                       rows);
}

// The probe gives a cell as a pair of type and value, such as "int" and 3. An absent cell comes
// back as an empty array, which fails the comparison with a pair.
QJsonArray cell(const QJsonObject &sheet, const QString &address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(address).toArray();
}

// An item that is not a string becomes an empty string, and a value that is not an array an empty
// list, so a wrong shape shows up as a difference in the comparison.
QStringList strings(const QJsonValue &list)
{
    QStringList result;
    for (const QJsonValue &item : list.toArray())
        result << item.toString();
    return result;
}

} // namespace

class tst_XlsxTemplateFiller : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes. The tests share it, so result names
    // must differ: fill refuses a path that is taken.
    QTemporaryDir dir_;
    QString template_;
    QString sharedTemplate_; // its texts in the shared-strings part

    // The sources are registered by address, so the caller keeps both tables as named locals that
    // live until fill returns. "act" has no range and supplies its current row to single cells;
    // "q" is tied to Range1, which is repeated for its rows.
    XlsxTemplateFiller filler(const TableSource &act, const TableSource &rows) const
    {
        XlsxTemplateFiller result;
        result.addDataSource(QStringLiteral("act"), &act);
        result.addDataSource(QStringLiteral("q"), &rows, QStringLiteral("Range1"));
        result.setParameter(QStringLiteral("Store"), QStringLiteral("Комиссионный магазин «Велмар»"));
        result.setParameter(QStringLiteral("Count"), 3);
        result.setParameter(QStringLiteral("Boss"), QStringLiteral("Иванов И. И."));
        return result;
    }

    QString path(const QString &name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        template_ = path(QStringLiteral("Акт.xlsx"));
        QVERIFY(XlsxProbe::makeTemplate(QStringLiteral("make-template"), template_));
        sharedTemplate_ = path(QStringLiteral("Акт-shared.xlsx"));
        QVERIFY(XlsxProbe::makeTemplate(QStringLiteral("make-shared"), sharedTemplate_));
    }

    // In the template the range is row 6, the total row 7 and the signature row 9. One data row
    // leaves them in place, none pulls the lower ones up by one, and 1000 push them down by 999.
    void fillsTheRangeOncePerRow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shared");
        QTest::newRow("no rows") << 0 << false;
        QTest::newRow("one row") << 1 << false;
        QTest::newRow("1000 rows") << 1000 << false;
        QTest::newRow("shared strings, no rows") << 0 << true;
        QTest::newRow("shared strings, 3 rows") << 3 << true;
    }

    void fillsTheRangeOncePerRow()
    {
        QFETCH(int, count);
        QFETCH(bool, shared);
        const TableSource act = actSource();
        const TableSource rows = rowsSource(count);
        // Count and template kind both go into the name, or the shared case without rows would run
        // into the file of the plain one.
        const QString result = path(QStringLiteral("result-%1-%2.xlsx").arg(count).arg(shared));
        filler(act, rows).fill(shared ? sharedTemplate_ : template_, result);

        const QJsonObject book = XlsxProbe::dump(result);
        const QJsonObject sheet = book.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Акт")).toObject();
        // Lookups in a missing sheet just give empty values, so this stops the test at the real
        // cause.
        QVERIFY(!sheet.isEmpty());
        // Parameters and the current row of a source, as text and with their types.
        QCOMPARE(cell(sheet, "A1"), (QJsonArray{"str", "Акт № 5 от 17.12.2026"}));
        QCOMPARE(cell(sheet, "A2"), (QJsonArray{"str", "Комиссионный магазин «Велмар»"}));
        QCOMPARE(cell(sheet, "A3"), (QJsonArray{"date", "2026-12-17 00:00"}));
        QCOMPARE(cell(sheet, "B3"), (QJsonArray{"int", 3}));

        // One row per data row, typed, each with its own formula and merged cells.
        QStringList merged;
        // Data row n lands in sheet row 5 + n, so 1000 rows fill rows 6 to 1005. The formula has
        // to name its own row, such as D8*E8 in row 8, and the merge of B and C is repeated in
        // each copy.
        for (int n = 1; n <= count; ++n) {
            const QString r = QString::number(5 + n);
            QCOMPARE(cell(sheet, "A" + r), (QJsonArray{"int", n}));
            QCOMPARE(cell(sheet, "B" + r), (QJsonArray{"str", QStringLiteral("Товар %1").arg(n)}));
            QCOMPARE(cell(sheet, "D" + r), (QJsonArray{"int", n % 7 + 1}));
            QCOMPARE(cell(sheet, "E" + r), (QJsonArray{"float", 100.5 + n}));
            QCOMPARE(cell(sheet, "F" + r), (QJsonArray{"formula", "=D" + r + "*E" + r}));
            merged << "B" + r + ":C" + r;
        }
        // The last copy stands for the number format of the range; without rows there is no cell
        // to look at.
        if (count > 0)
            QCOMPARE(sheet.value("formats").toObject().value("E" + QString::number(5 + count)).toString(),
                     QStringLiteral("#,##0.00"));

        // Below the range everything moved: the total, its merged cells, row height, the
        // signature, the page break, the print area and the other names.
        const QString total = QString::number(6 + count);
        QCOMPARE(cell(sheet, "A" + total), (QJsonArray{"str", "Итого"}));
        // Three rows give SUM(F6:F8). With none the summed cells are gone, and the formula has to
        // become SUM(0) instead of pointing at a deleted range.
        QCOMPARE(cell(sheet, "F" + total),
                 (QJsonArray{"formula", count ? "=SUM(F6:F" + QString::number(5 + count) + ")" : "=SUM(0)"}));
        QCOMPARE(cell(sheet, "A" + QString::number(8 + count)), (QJsonArray{"str", "Подпись: Иванов И. И."}));
        if (shared) { // a formula Excel shares along G:H of the total row, each cell its own now
            QCOMPARE(cell(sheet, "G" + total), (QJsonArray{"formula", "=F" + total + "*2"}));
            QCOMPARE(cell(sheet, "H" + total), (QJsonArray{"formula", "=G" + total + "*2"}));
            // The stamp by the signature (rows 9 to 11, counted from 0) moves, the logo stays.
            QCOMPARE(book.value("anchorRows").toArray(), (QJsonArray{7 + count, 9 + count, 0}));
        }
        // Only the expected list is sorted here, so the probe has to give merged cells in the same
        // string order: for 3 rows A11:C11 comes before A9:E9.
        merged << "A" + total + ":E" + total << "A" + QString::number(8 + count) + ":C" + QString::number(8 + count);
        merged.sort();
        QCOMPARE(strings(sheet.value("merged")), merged);
        const QJsonObject heights = sheet.value("heights").toObject();
        QCOMPARE(heights.value(total).toDouble(), 30.0);
        if (count > 0)
            QCOMPARE(heights.value(QString::number(5 + count)).toDouble(), 20.0);
        // Page break, last used row and print area shift by the same amount: for 3 rows they are
        // at 9, 11 and 12, for none at 6, 8 and 9.
        QCOMPARE(sheet.value("breaks").toArray(), (QJsonArray{6 + count}));
        QCOMPARE(sheet.value("maxRow").toInt(), 8 + count);
        QCOMPARE(strings(sheet.value("printArea")), QStringList{"$A$1:$F$" + QString::number(9 + count)});
        const QJsonObject names = book.value("names").toObject();
        QCOMPARE(names.value("Total").toString(), "'Акт'!$F$" + total);
        // When no row is left of the range, its name stays in the workbook but refers to nothing.
        QCOMPARE(names.value("Range1").toString(),
                 count ? "'Акт'!$A$6:$F$" + QString::number(5 + count) : QStringLiteral("#REF!"));
    }

    // Two ranges on one sheet, the upper of two rows: each copy's formulas follow its own
    // rows, and references across the ranges follow both expansions.
    void fillsTwoRangesOfOneSheet()
    {
        const QString two = path(QStringLiteral("two.xlsx"));
        QVERIFY(XlsxProbe::makeTemplate(QStringLiteral("make-two"), two));
        // Top repeats two sheet rows for 2 data rows and takes rows 3 to 6; Bottom repeats one for
        // 3 and takes rows 9 to 11. Each expansion adds two rows, so a cell below both moves down
        // by four.
        const TableSource top = rowsSource(2);
        const TableSource bottom = rowsSource(3);
        XlsxTemplateFiller filling;
        filling.addDataSource(QStringLiteral("q"), &top, QStringLiteral("Top"));
        filling.addDataSource(QStringLiteral("r"), &bottom, QStringLiteral("Bottom"));
        filling.setParameter(QStringLiteral("Store"), QStringLiteral("Велмар"));
        const QString result = path(QStringLiteral("two-result.xlsx"));
        filling.fill(two, result);

        const QJsonObject book = XlsxProbe::dump(result);
        const QJsonObject sheet = book.value("sheets").toObject().value(QStringLiteral("Список")).toObject();
        QCOMPARE(cell(sheet, "A1"), (QJsonArray{"str", "Велмар"}));
        for (int k = 0; k < 2; ++k) {
            // Copy k starts at row 3 + 2 * k: the first fills rows 3 and 4, the second rows 5 and
            // 6.
            const QString first = QString::number(3 + 2 * k);
            const QString second = QString::number(4 + 2 * k);
            QCOMPARE(cell(sheet, "A" + first), (QJsonArray{"int", k + 1}));
            QCOMPARE(cell(sheet, "B" + first), (QJsonArray{"formula", "=A" + first + "*2"}));
            QCOMPARE(cell(sheet, "A" + second), (QJsonArray{"str", QStringLiteral("Товар %1").arg(k + 1)}));
            // The reference to the copy's own first row moves with the copy, while $B$12, the
            // total of the other range, is the same in both copies and has followed both
            // expansions.
            QCOMPARE(cell(sheet, "B" + second), (QJsonArray{"formula", "=B" + first + "+$B$12"}));
        }
        QCOMPARE(cell(sheet, "B7"), (QJsonArray{"formula", "=SUM(B3:B6)"}));
        for (int k = 0; k < 3; ++k) {
            const QString row = QString::number(9 + k);
            QCOMPARE(cell(sheet, "A" + row), (QJsonArray{"int", k + 1}));
            // The reference to A follows the row of the copy; the 7 in B$7 is fixed, so the three
            // copies share the total of the upper range.
            QCOMPARE(cell(sheet, "B" + row), (QJsonArray{"formula", "=A" + row + "+B$7"}));
        }
        QCOMPARE(cell(sheet, "B12"), (QJsonArray{"formula", "=SUM(B9:B11)"}));
        QCOMPARE(cell(sheet, "B13"), (QJsonArray{"formula", "=B7+B12"}));
        QCOMPARE(sheet.value("maxRow").toInt(), 13);
        const QJsonObject names = book.value("names").toObject();
        QCOMPARE(names.value("Top").toString(), QStringLiteral("'Список'!$A$3:$B$6"));
        QCOMPARE(names.value("Bottom").toString(), QStringLiteral("'Список'!$A$9:$B$11"));
    }

    void reportsProgressUpToTheRowCount()
    {
        const TableSource act = actSource();
        const TableSource rows = rowsSource(250);
        XlsxTemplateFiller filling = filler(act, rows);
        QList<int> positions;
        // The maximum is the number of data rows. A failed comparison returns from the lambda
        // alone, so the filling still runs on before the test ends as failed.
        filling.setProgress([&positions](int position, int maximum) {
            QCOMPARE(maximum, 250);
            positions << position;
        });
        filling.fill(template_, path(QStringLiteral("progress.xlsx")));
        // Asks for more than a report at the start and one at the end. Below, a repeated position
        // is allowed, a step back is not.
        QVERIFY(positions.size() >= 3);
        QCOMPARE(positions.first(), 0);
        QCOMPARE(positions.last(), 250);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    }

    void neverOverwritesAWorkbook()
    {
        const QString result = path(QStringLiteral("taken.xlsx"));
        QFile taken(result);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        // Closed before the filling, so that the bytes are on disk and the comparison below reads
        // the file anew.
        taken.close();
        const TableSource act = actSource();
        const TableSource rows = rowsSource(2);
        QVERIFY_THROWS_EXCEPTION(XlsxError, filler(act, rows).fill(template_, result));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("mine"));
    }

    // Broken templates, and templates made to break the filler: parts that unpack beyond
    // the limits (a zip bomb, one lying about its sizes), a part whose tree would take
    // many times its size, rows and columns beyond the sheet's, rows the filling would
    // push off the sheet.
    void refusesABrokenTemplate_data()
    {
        // "broken" picks how the template or the filler is prepared; "named" lists pieces the
        // message must contain, such as file, sheet and cell, so the wording between them is free
        // to change.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("unknown field") << "make-unknown" << QStringList{"Акт-make-unknown.xlsx", "[q.Nope]", "B6"};
        QTest::newRow("not a workbook")
            << "not-a-zip" << QStringList{"Акт-not-a-zip.xlsx", "Excel", ": файл не является архивом zip (Not a zip"};
        QTest::newRow("missing") << "missing" << QStringList{"Акт-missing.xlsx", "Excel", ": файла нет ("};
        QTest::newRow("no named range") << "no-range" << QStringList{"Акт.xlsx", "Range2"};
        QTest::newRow("unknown parameter") << "no-parameter" << QStringList{"Акт.xlsx", "[Boss]", "A9"};
        QTest::newRow("sheet cut short")
            << "make-cut-sheet" << QStringList{"Шаблон «Акт-make-cut-sheet.xlsx»: лист «Акт» повреждён: ", "(позиция "};
        QTest::newRow("sheet unpacking beyond a part's limit")
            << "make-bomb"
            << QStringList{"Акт-make-bomb.xlsx", "часть «xl/worksheets/sheet1.xml» распаковывается в 66 МБ, а допустимо "
                                                 "не больше 64 МБ"};
        QTest::newRow("sheet unpacking beyond its declared size")
            << "make-lying-bomb"
            << QStringList{"Акт-make-lying-bomb.xlsx", "часть «xl/worksheets/sheet1.xml» длиннее, чем объявлено"};
        QTest::newRow("parts unpacking beyond the whole's limit")
            << "make-whole-bomb" << QStringList{"Акт-make-whole-bomb.xlsx", "книга распаковывается больше чем в допустимые 128 МБ"};
        QTest::newRow("tree of tiny elements beyond its limit")
            << "make-tiny-elements"
            << QStringList{"Шаблон «Акт-make-tiny-elements.xlsx»: разметка XML книги заняла бы в памяти больше "
                           "допустимых 256 МБ"};
        QTest::newRow("row beyond the sheet")
            << "make-far-row"
            << QStringList{"Акт-make-far-row.xlsx", "лист «Акт»: строка 2000000399 за пределами листа", "1 048 576"};
        // XFD is the last column of a sheet, so XFE is the first one outside it.
        QTest::newRow("column beyond XFD")
            << "make-far-column" << QStringList{"Акт-make-far-column.xlsx", "лист «Акт»: ячейка XFE2 за пределами листа"};
        // Ten rows in place of one push what lies below down by nine: a row at 1048570 would land
        // on 1048579, three past the last row, 1048576.
        QTest::newRow("rows below pushed off the sheet")
            << "make-low-signature"
            << QStringList{"Акт-make-low-signature.xlsx", "лист «Акт»: 10 строк источника данных «q» (диапазон «Range1»)",
                           "до строки 1048579"};
        QTest::newRow("copies running off the sheet")
            << "make-low-range" << QStringList{"Акт-make-low-range.xlsx", "«q»", "до строки 1048579"};
    }

    void refusesABrokenTemplate()
    {
        QFETCH(QString, broken);
        QFETCH(QStringList, named);
        QString source = template_;
        const TableSource act = actSource();
        const TableSource rows = rowsSource(10);
        XlsxTemplateFiller filling;
        filling.addDataSource(QStringLiteral("act"), &act);
        // The usual template has no Range2, so the binding of "q" is all that is wrong in this
        // case. In the same way "no-parameter" leaves out Boss, which cell A9 uses.
        filling.addDataSource(QStringLiteral("q"), &rows,
                              broken == "no-range" ? QStringLiteral("Range2") : QStringLiteral("Range1"));
        filling.setParameter(QStringLiteral("Store"), QStringLiteral("Велмар"));
        filling.setParameter(QStringLiteral("Count"), 1);
        if (broken != "no-parameter")
            filling.setParameter(QStringLiteral("Boss"), QStringLiteral("Иванов"));
        // Names that begin with "make-" double as the probe's command, so a new case of this kind
        // needs no branch here.
        if (broken.startsWith("make-")) {
            source = path("Акт-" + broken + ".xlsx");
            QVERIFY(XlsxProbe::makeTemplate(broken, source));
        } else if (broken == "not-a-zip") {
            source = path("Акт-not-a-zip.xlsx");
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a workbook");
        } else if (broken == "missing") {
            // Nothing is written at this path: the absent file is the case itself.
            source = path("Акт-missing.xlsx");
        }
        const QString result = path("broken-" + broken + ".xlsx");
        // An exception of another type is not caught here, so it cannot pass for a refusal.
        try {
            filling.fill(source, result);
            QFAIL("the template was accepted");
        } catch (const XlsxError &error) {
            for (const QString &part : named)
                QVERIFY2(error.message().contains(part), qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(result));
        // The pattern also finds leftovers named after the result, such as a partly written file.
        // The templates do not match it, as their names begin with "Акт".
        QCOMPARE(QDir(dir_.path()).entryList({"broken-*"}, QDir::Files), QStringList());
    }

    // Elements nested 200 000 deep beside the cells: the filler walks them without
    // recursion, which the stack could not hold.
    void fillsASheetNestedDeep()
    {
        const QString deep = path(QStringLiteral("deep.xlsx"));
        QVERIFY(XlsxProbe::makeTemplate(QStringLiteral("make-deep"), deep));
        const TableSource act = actSource();
        const TableSource rows = rowsSource(3);
        const QString result = path(QStringLiteral("deep-result.xlsx"));
        filler(act, rows).fill(deep, result);
        const QByteArray sheet = XlsxArchive::read(result).entry(QStringLiteral("xl/worksheets/sheet1.xml"));
        // Counts opening tags, so the innermost element counts once whether it is written
        // self-closed or as a pair of tags.
        QCOMPARE(sheet.count("<x>") + sheet.count("<x/>"), 200000);
        // Three rows end in sheet row 8. The part stores formulas without the equals sign that the
        // probe puts before them.
        QVERIFY(sheet.contains("<c r=\"F8\"><f>D8*E8</f>"));
        QVERIFY(sheet.contains("<f>SUM(F6:F8)</f>"));
    }
};

VELMAR_TEST_MAIN(tst_XlsxTemplateFiller)
#include "tst_XlsxTemplateFiller.moc"
