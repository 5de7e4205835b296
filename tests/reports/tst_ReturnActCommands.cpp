/*
 * Drives the returns pane by clicking its buttons in a whole main window whose home is a temporary
 * folder. HOME is set once, before the first window exists; then each test gets a new window, the
 * report templates in the program folder, an empty list of opened paths and a current return to
 * work on. The form's Open hook is replaced by one that records the path, which the tests then use
 * to find the built workbook and read its cells. The home folder is shared by all the tests, so
 * documents made by one are still there for the next.
 */
#include "DataSource.h"
#include "Dataset.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "ReturnActReport.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "VelmarTestMain.h"
#include "XlsxProbe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

// The returns pane's buttons in the running main window: the act of the current return
// is built and opened, the template opens, and an error reaches the program's report.
class tst_ReturnActCommands : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<MainWindowFixture> window_;
    QStringList opened_;

    TForm1 *form() const { return window_->form1(); }

    void copyTemplates() const
    {
        const QString target = QDir(Folders.programFolder()).filePath(QStringLiteral("xlReports"));
        QDir().mkpath(target);
        const QDir dist(QStringLiteral(VELMAR_DIST_DIR "/xlReports"));
        // QFile::copy doesn't overwrite, so a template already in place is kept and one that a
        // test removed is put back.
        for (const QString &name : dist.entryList(QDir::Files))
            QFile::copy(dist.filePath(name), QDir(target).filePath(name));
    }

private slots:
    void initTestCase() { qputenv("HOME", home_.path().toUtf8()); }

    void init()
    {
        window_ = std::make_unique<MainWindowFixture>();
        copyTemplates();
        opened_.clear();
        // Recording the path stands in for opening the file; returning true reports success to the
        // caller. The form is new in each test, so the hook has to be set again.
        form()->returnActReport()->Open = [this](const QString &path) {
            opened_ << path;
            return true;
        };
        // Card 1, article 1 has one return: 1 at 100, act № 1.
        window_->moveTo(1, 1);
    }

    void cleanup()
    {
        // Without this the assignment in init() would build the new window while the old one still
        // lived.
        window_.reset();
    }

    void printButtonBuildsTheActOfTheCurrentReturn()
    {
        QCOMPARE(window_->query("qDVozvrat")->recordCount(), 1);
        form()->returnsPane()->_Report->click();
        QCOMPARE(opened_.size(), 1);
        // The name is checked up to "от "; what follows it is left open.
        QVERIFY(opened_.first().startsWith(home_.path() + "/Documents/Велмар/Акт о снятии товара с продажи (однострочный) № 1 от "));
        const QJsonObject sheet = XlsxProbe::dump(opened_.first()).value("sheets").toObject().value("Акт").toObject();
        const QJsonObject cells = sheet.value("cells").toObject();
        // The probe gives a cell as a pair of type and value, so a number stored where text
        // belongs would fail too.
        QCOMPARE(cells.value("A3").toArray(), (QJsonArray{"str", "АКТ № 1"}));
        // One unit at 100 makes the price and the total the same words, and the space after "коп."
        // is part of the text.
        QCOMPARE(cells.value("A14").toArray(), (QJsonArray{"str", "Цена за единицу: Сто руб. 00 коп. "}));
        QCOMPARE(cells.value("A15").toArray(), (QJsonArray{"str", "Всего на сумму: Сто руб. 00 коп. "}));
    }

    void templateButtonOpensTheTemplate()
    {
        form()->returnsPane()->_Edit->click();
        // The button opens the template in the program folder itself, not a copy of it.
        QCOMPARE(opened_, QStringList{QDir(Folders.programFolder()).filePath("xlReports/Акт о снятии товара с продажи (однострочный).xlsx")});
    }

    void missingTemplateIsReportedAsAnError()
    {
        QVERIFY(QFile::remove(QDir(Folders.programFolder()).filePath("xlReports/Акт о снятии товара с продажи (однострочный).xlsx")));
        const QDir documents(home_.path() + "/Documents/Велмар");
        // Earlier tests may have left acts here, so the listing is compared before and after
        // instead of being expected empty.
        const QStringList before = documents.entryList(QDir::Files);
        // The answer has to be ready before the click, because the box comes up while the click is
        // being handled.
        Modals::answerBox(QMessageBox::Ok);
        form()->returnsPane()->_Report->click();
        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QVERIFY2(box.text.startsWith("ОШИБКА:"), qPrintable(box.text));
        QVERIFY2(box.text.contains("Акт о снятии товара с продажи (однострочный).xlsx"), qPrintable(box.text));
        QVERIFY(opened_.isEmpty());
        // A failed build must leave no new document behind.
        QCOMPARE(documents.entryList(QDir::Files), before);
    }
};

VELMAR_TEST_MAIN(tst_ReturnActCommands)
#include "tst_ReturnActCommands.moc"
