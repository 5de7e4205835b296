/*
 * Checks how cell references in formulas are rewritten when a block of rows is written out several
 * times or left out. FormulaReferences::rewrite passes the areas of the named sheet to a callback,
 * here one backed by RowExpansion, and puts the returned area into the text. Where the callback
 * returns nothing, the last argument, "0", takes the place of the reference. One test looks at
 * formulas outside the block, the other at formulas inside a given copy.
 */
#include "FormulaReferences.h"
#include "RowExpansion.h"
#include "VelmarTestMain.h"

#include <QObject>

// References of formulas and names when the one-row block 12 of sheet "Акт" is written
// out three times (or not at all): what points below moves, what spans the block stretches.
class tst_FormulaReferences : public QObject
{
    Q_OBJECT

private slots:
    // Rows below the block move by copies minus one, since the block has one row: three copies
    // turn F13 into F15, no copies turn it into F12.
    void movesReferencesOfTheSheet_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("moved");
        QTest::newRow("sum over the block") << 3 << "SUM(F12:F12)" << "SUM(F12:F14)";
        QTest::newRow("cell below") << 3 << "F13*2" << "F15*2";
        QTest::newRow("absolute below") << 3 << "$F$13+F$13" << "$F$15+F$15";
        QTest::newRow("cell of the block") << 3 << "F12" << "F12";
        QTest::newRow("above stays") << 3 << "SUM(F1:F11)" << "SUM(F1:F11)";
        QTest::newRow("area over the block") << 3 << "SUM(F10:G13)" << "SUM(F10:G15)";
        QTest::newRow("text is no reference") << 3 << "\"F13 \"\"F13\"\"\"&F13" << "\"F13 \"\"F13\"\"\"&F15";
        QTest::newRow("function name") << 3 << "LOG10(F13)+ATAN2(1,2)" << "LOG10(F15)+ATAN2(1,2)";
        QTest::newRow("other sheet") << 3 << "Other!F13+'Другой лист'!F13+F13" << "Other!F13+'Другой лист'!F13+F15";
        QTest::newRow("this sheet named") << 3 << "'Акт'!$A$1:$J$22" << "'Акт'!$A$1:$J$24";
        QTest::newRow("names and booleans") << 3 << "IF(TRUE,Total,ABCD13)" << "IF(TRUE,Total,ABCD13)";
        QTest::newRow("whole columns") << 3 << "SUM(A:A)" << "SUM(A:A)";
        QTest::newRow("whole rows") << 3 << "'Акт'!$13:$14" << "'Акт'!$15:$16";
        QTest::newRow("no copies: sum") << 0 << "SUM(F12:F12)+1" << "SUM(0)+1";
        QTest::newRow("no copies: below moves up") << 0 << "F13+SUM(F10:F20)" << "F12+SUM(F10:F19)";
        QTest::newRow("area to the sheet's bottom") << 3 << "SUM(F13:F1048576)" << "SUM(F15:F1048576)";
        // Row 1048576 is the last of an xlsx sheet. With a shift of 2, F1048574 still lands on it,
        // while the next two cells would pass it and become 0.
        QTest::newRow("cells pushed off the sheet") << 3 << "F1048574+F1048575+F1048576" << "F1048576+0+0";
        QTest::newRow("area pushed off the sheet") << 3 << "SUM(F1048575:F1048576)" << "SUM(0)";
    }

    void movesReferencesOfTheSheet()
    {
        QFETCH(int, copies);
        QFETCH(QString, formula);
        QFETCH(QString, moved);
        const RowExpansion expansion(12, 12, copies);
        QCOMPARE(FormulaReferences::rewrite(
                     formula, QStringLiteral("Акт"), [&](const CellArea &area) { return expansion.outside(area); },
                     QStringLiteral("0")),
                 moved);
    }

    void copiesReferToTheirOwnRow()
    {
        // Two rows written four times add 6 rows, so F20 becomes F26 in either copy tried. Copies
        // count from 0: in copy 2 the relative D12 moves by 2 * 2 rows to D16, while $D$12 stays
        // as it is.
        const RowExpansion expansion(12, 13, 4);
        const auto inCopy = [&](const QString &formula, int copy) {
            return FormulaReferences::rewrite(
                formula, QStringLiteral("Акт"),
                [&](const CellArea &area) -> std::optional<CellArea> { return expansion.inCopy(area, copy); },
                QStringLiteral("0"));
        };
        QCOMPARE(inCopy(QStringLiteral("D12*E13+$D$12+F20"), 0), QStringLiteral("D12*E13+$D$12+F26"));
        QCOMPARE(inCopy(QStringLiteral("D12*E13+$D$12+F20"), 2), QStringLiteral("D16*E17+$D$12+F26"));
        // Below the block near the sheet's bottom: pushed off, or to the bottom.
        QCOMPARE(inCopy(QStringLiteral("F1048570+F1048571+SUM(F20:F1048576)"), 1),
                 QStringLiteral("F1048576+0+SUM(F26:F1048576)"));
    }
};

VELMAR_TEST_MAIN(tst_FormulaReferences)
#include "tst_FormulaReferences.moc"
