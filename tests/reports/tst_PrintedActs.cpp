/*
 * Builds the return act and the markdown act from their templates, then compares the sheet "Акт"
 * with the values of the store's queries. The return act prints the current records, so
 * makeReturnCurrent() has to come before the report is run. The markdown act is reached through
 * the list form, whose buttons start its rAktUcenka report. As the Open hook is replaced, the
 * paths gather in opened_; further tests cover a file that cannot be opened and a template that
 * cannot be filled.
 */
#include "ApplicationComponents.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DemoActsFixture.h"
#include "Field.h"
#include "MarkdownActReport.h"
#include "Modals.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "ReturnActReport.h"
#include "TFrameM.h"
#include "TfAktUcenkaList.h"
#include "VelmarTestMain.h"
#include "XlsxError.h"
#include "XlsxProbe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QObject>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Gives type and value as a pair, or an empty array for a cell that is absent, so a comparison
// with a missing cell fails without a crash.
QJsonArray cell(const QJsonObject &sheet, const QString &address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(address).toArray();
}

QJsonObject actSheet(const QString &path)
{
    return XlsxProbe::dump(path).value("sheets").toObject().value(QStringLiteral("Акт")).toObject();
}

} // namespace

// The return act and the markdown act built from the shipped templates on the demo
// store, read back by openpyxl.
class tst_PrintedActs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoActsFixture> store_;
    QStringList opened_;

    Dataset *query(const char *name) const { return store_->query(name); }
    QString documents() const { return store_->documents(); }
    void makeReturnCurrent() { store_->makeReturnCurrent(); }

    // Replaces the hook on this one report object, so it has to be called on the very report that
    // the tested button or method uses.
    void opensInto(TxlReport &report)
    {
        report.Open = [this](const QString &path) {
            opened_ << path;
            return true;
        };
    }

private slots:
    void init()
    {
        store_ = std::make_unique<DemoActsFixture>();
        opened_.clear();
    }

    void cleanup()
    {
        store_.reset();
        ProgramClock::reset();
    }

    void returnActCarriesTheAmountsInWords()
    {
        makeReturnCurrent();
        ReturnActReport report;
        opensInto(report);
        const QString path = report.FrameM5_ReportClick();
        QCOMPARE(opened_, QStringList{path});
        // Only the start of the name is compared, up to the opening bracket, since the rest
        // depends on the run.
        QVERIFY(path.startsWith(documents() + "/Акт о снятии товара с продажи (однострочный) № 77 от 01.12.2026 ("));

        const QJsonObject sheet = actSheet(path);
        const Dataset *cards = query("qCardGrid");
        const Dataset *goods = query("qTovarTek");
        QCOMPARE(cell(sheet, "A1"), (QJsonArray{"str", query("qConst")->fieldByName("Predpriyatie")->asString()}));
        QCOMPARE(cell(sheet, "A3"), (QJsonArray{"str", "АКТ № 77"}));
        QCOMPARE(cell(sheet, "A5"), (QJsonArray{"str", "от 01.12.2026"}));
        QCOMPARE(cell(sheet, "A7"), (QJsonArray{"str", QStringLiteral("Учетная карточка комитента № %1 от %2")
                                                           .arg(cards->fieldByName("ID")->asString(),
                                                                cards->fieldByName("DateZ")->asString())}));
        QCOMPARE(cell(sheet, "B12"), (QJsonArray{"str", goods->fieldByName("Name")->asString()}));
        QCOMPARE(cell(sheet, "F12"), (QJsonArray{"int", 3}));
        // Prices are compared as numbers without their type, so a cell stored as 150 passes as
        // well as one stored as 150.0. Three pieces at 150 make the 450 in H12, and both amounts
        // return in words in A14 and A15, each with a space at the end.
        QCOMPARE(cell(sheet, "G12").at(1).toDouble(), 150.0);
        QCOMPARE(cell(sheet, "H12").at(1).toDouble(), 450.0);
        QCOMPARE(cell(sheet, "A14"), (QJsonArray{"str", "Цена за единицу: Сто пятьдесят руб. 00 коп. "}));
        QCOMPARE(cell(sheet, "A15"), (QJsonArray{"str", "Всего на сумму: Четыреста пятьдесят руб. 00 коп. "}));
        QCOMPARE(cell(sheet, "D18"), (QJsonArray{"str", query("qConst")->fieldByName("Tovaroved")->asString()}));
    }

    void workbooksNeverReplaceOneAnother()
    {
        makeReturnCurrent();
        // Stops the clock so that both workbooks are made at the same moment. Their names must
        // differ even so, and the first file must still exist after the second is written.
        ProgramClock::setFixed(QDateTime(DemoActsFixture::lastDay, QTime(10, 0)));
        ReturnActReport report;
        opensInto(report);
        const QString first = report.FrameM5_ReportClick();
        const QString second = report.FrameM5_ReportClick();
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first) && QFile::exists(second));
    }

    void templateCommandOpensTheTemplate()
    {
        ReturnActReport report;
        opensInto(report);
        report.FrameM5_EditClick();
        QCOMPARE(opened_, QStringList{QDir(Folders.programFolder()).filePath("xlReports/Акт о снятии товара с продажи (однострочный).xlsx")});
    }

    void listTemplateButtonOpensTheMarkdownTemplate()
    {
        TfAktUcenkaList *list = store_->markdownActList();
        // The list owns the report that its frame's buttons run, so the hook goes on that object
        // and not on a report made here.
        opensInto(*list->rAktUcenka);
        list->FrameM1->_Edit->click();
        QCOMPARE(opened_, QStringList{QDir(Folders.programFolder()).filePath("xlReports/Акт об уценке.xlsx")});
    }

    void nothingToOpenItShowsThePath()
    {
        makeReturnCurrent();
        ReturnActReport report;
        // False stands for a system that has nothing to open the workbook with. The report must
        // still return the path and show it to the user in a message box.
        report.Open = [](const QString &) { return false; };
        Modals::answerBox(QMessageBox::Ok);
        const QString path = report.FrameM5_ReportClick();
        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        // The box shows the path with the separators of the platform, so the expected path is
        // converted before the search.
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    }

    void brokenTemplateWritesNothing()
    {
        makeReturnCurrent();
        // Folders is global and other tests read it, so the real program folder is kept here and
        // put back on the ways out below.
        const QString dist = Folders.programFolder();
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath("xlReports"));
        const QString broken = QDir(program.path()).filePath("xlReports/Акт о снятии товара с продажи (однострочный).xlsx");
        QVERIFY(XlsxProbe::makeTemplate(QStringLiteral("make-unknown"), broken));
        Folders = ProgramFolders::portable(program.path());
        ReturnActReport report;
        opensInto(report);
        // Taken before the run and compared afterwards, so a partly written workbook left among
        // the documents would be noticed.
        const QStringList before = QDir(documents()).entryList(QDir::Files);
        try {
            report.FrameM5_ReportClick();
            // QFAIL returns from the function at once, so the restoring line at the end would not
            // be reached. The folder has to be put back before it.
            Folders = ProgramFolders::portable(dist);
            QFAIL("a broken template was filled");
        } catch (const XlsxError &error) {
            QVERIFY2(error.message().contains("Акт о снятии товара с продажи (однострочный).xlsx"), qPrintable(error.message()));
        }
        Folders = ProgramFolders::portable(dist);
        QCOMPARE(QDir(documents()).entryList(QDir::Files), before);
        QVERIFY(opened_.isEmpty());
    }

    void markdownActFillsRangeWithTheActsRows()
    {
        TfAktUcenkaList *list = store_->markdownActList();
        opensInto(*list->rAktUcenka);
        const Dataset *acts = query("qAktUcenka");
        const Dataset *rows = list->spAktUcenka;
        const int count = rows->recordCount();
        // With a single row the range would not have to grow, and the test could not tell whether
        // rows are added.
        QVERIFY(count >= 2);

        list->FrameM1->_Report->click();
        QCOMPARE(opened_.size(), 1);
        const QJsonObject sheet = actSheet(opened_.first());
        QCOMPARE(cell(sheet, "A3"), (QJsonArray{"str", "АКТ № " + acts->fieldByName("Nom")->asString()}));
        QCOMPARE(cell(sheet, "A5"), (QJsonArray{"str", "от " + acts->fieldByName("DateZ")->asString()}));
        for (int row = 0; row < count; ++row) {
            // Data starts on sheet row 10, so record 0 goes there and =ROW()-9 numbers it 1.
            const QString r = QString::number(10 + row);
            QCOMPARE(cell(sheet, "A" + r), (QJsonArray{"formula", "=ROW()-9"}));
            QCOMPARE(cell(sheet, "B" + r), (QJsonArray{"int", rows->fieldByName("Card_Id")->valueAt(row).toInt()}));
            QCOMPARE(cell(sheet, "D" + r), (QJsonArray{"str", rows->fieldByName("Name")->valueAt(row).toString()}));
            QCOMPARE(cell(sheet, "F" + r), (QJsonArray{"int", rows->fieldByName("Kol")->valueAt(row).toInt()}));
            QCOMPARE(cell(sheet, "H" + r).at(1).toDouble(), rows->fieldByName("Minus")->valueAt(row).toDouble());
            // The formula must point at its own row: =F10*H10 on row 10, =F11*H11 on row 11.
            QCOMPARE(cell(sheet, "J" + r), (QJsonArray{"formula", "=F" + r + "*H" + r}));
        }
        // For two records the last data row is 11 and the total stands on row 12 with
        // =SUM(F10:F11).
        const QString last = QString::number(9 + count);
        const QString total = QString::number(10 + count);
        QCOMPARE(cell(sheet, "A" + total), (QJsonArray{"str", "Итого:"}));
        QCOMPARE(cell(sheet, "F" + total), (QJsonArray{"formula", "=SUM(F10:F" + last + ")"}));
        QCOMPARE(cell(sheet, "J" + total), (QJsonArray{"formula", "=SUM(J10:J" + last + ")"}));
        // What stands below the range moves down with it: for two records the name is in E19,
        // seven rows under the total on row 12.
        QCOMPARE(cell(sheet, "E" + QString::number(17 + count)),
                 (QJsonArray{"str", query("qConst")->fieldByName("Tovaroved")->asString()}));
    }

    // A markdown of the act's date saved from the main window while the list is open:
    // the act printed holds it.
    void markdownSavedMeanwhileIsPrintedInTheAct()
    {
        TfAktUcenkaList *list = store_->markdownActList();
        opensInto(*list->rAktUcenka);
        Dataset *acts = query("qAktUcenka");
        const int before = list->spAktUcenka->recordCount();
        // Writes straight to the table, so the open list does not know of the new row. The date is
        // copied from the act itself, because an act gathers the markdowns of its date; the goods
        // may be whichever exist, here those with the lowest Id.
        acts->connection()->execute(QStringLiteral("INSERT INTO DUcenka (ID_Tovar, DateZ, Kol, Cena, Minus) "
                                                   "SELECT (SELECT min(Id) FROM Tovar), DateZ, 1, 10, 1 "
                                                   "FROM AktUcenka WHERE Id = %1")
                                        .arg(acts->fieldByName("Id")->asInteger()));

        list->FrameM1->_Report->click();
        QCOMPARE(opened_.size(), 1);
        const QJsonObject sheet = actSheet(opened_.first());
        // The total stands one row lower than it would for the rows counted before the insert.
        const QString total = QString::number(10 + before + 1);
        QCOMPARE(cell(sheet, "A" + total), (QJsonArray{"str", "Итого:"}));
        // The click reads the list's own dataset again, so the new row is in the open list as well
        // as on paper.
        QCOMPARE(list->spAktUcenka->recordCount(), before + 1);
    }
};

VELMAR_TEST_MAIN(tst_PrintedActs)
#include "tst_PrintedActs.moc"
