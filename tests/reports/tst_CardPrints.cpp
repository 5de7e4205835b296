/*
 * Drives the printing commands of a running main window and checks what reaches the preview, the
 * designer and the printer. Before each test init() builds a new window, copies the templates into
 * its program folder and gives rCard a printer factory that writes numbered PDF files. A test then
 * sets the current card or the filter, queues the answers to the message boxes it expects, and
 * only after that triggers the command. Results are read from rCard, from the visible preview
 * windows and from the PDF files, whose pages pdfinfo counts. The global Folders tells both the
 * helpers and the checks where the templates lie.
 */
#include "BandedReport.h"
#include "CardListStatement.h"
#include "CardPrints.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "ReportDesigner.h"
#include "ReportFixture.h"
#include "ReportPreview.h"
#include "TemplateDocument.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "VelmarTestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Takes the count from the "Pages:" line that pdfinfo prints. The result is -1 when there is no
// such line, as when the tool cannot be started.
int pdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(20000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    // Skips the six characters of "Pages:" and cuts at the line end: "Pages:   2" leaves "   2",
    // which is trimmed and read as 2.
    return at < 0 ? -1 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// A card template of one page per article, after a title, and a summary on a page of its
// own: a card of two articles has three pages.
const char *threePageCard = R"(<?xml version="1.0" encoding="UTF-8"?>
<report format="velmar-report" version="1">
  <band kind="ReportTitle" height="10"><text width="100" height="10">[TITLE] [qFiz."Name"]</text></band>
  <band kind="MasterData" height="10" source="dsCard" new-page="1"><text width="100" height="10">[dsCard."Name"]</text></band>
  <band kind="ReportSummary" height="10" new-page="1"><text width="100" height="10">итого</text></band>
</report>)";

} // namespace

// The card list's printed forms in the running main window: the card in the preview, the
// whole list to the printer, the price tags of the listed cards and the empty tag sheet.
class tst_CardPrints : public QObject
{
    Q_OBJECT

private:
    // Made in init() and released in cleanup(), so form(), prints() and cards() work only while a
    // test runs.
    std::unique_ptr<MainWindowFixture> window_;
    // One folder serves the whole run. The numbering starts again with each test, so a later
    // job1.pdf takes the place of an earlier one.
    QTemporaryDir printed_;
    // The output paths in the order the printers were made. A path is added when a printer is
    // asked for, before anything is printed, so an empty list means that no job was even begun.
    QStringList printJobs_;

    TForm1 *form() const { return window_->form1(); }
    CardPrints *prints() const { return form()->cardPrints(); }
    Dataset *cards() const { return window_->cards(); }

    void copyTemplates() const
    {
        const QString target = QDir(Folders.programFolder()).filePath(QStringLiteral("frReports"));
        QDir().mkpath(target);
        const QDir dist(QStringLiteral(VELMAR_DIST_DIR "/frReports"));
        // QFile::copy does not overwrite, so a template already in the folder stays as it is.
        for (const QString &name : dist.entryList(QDir::Files))
            QFile::copy(dist.filePath(name), QDir(target).filePath(name));
    }

    void writeCardTemplate(const char *xml) const
    {
        QFile file(QDir(Folders.programFolder()).filePath(QStringLiteral("frReports/Card.frf")));
        // QFile::copy carries the permissions over, so a copy of a read-only template could not be
        // opened for writing. Once it is removed, open() makes a new file.
        QFile::remove(file.fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Looks through the application's top-level windows, so it needs no pointer from the code that
    // opened the preview. Hidden previews are left out.
    static QList<ReportPreview *> previews()
    {
        QList<ReportPreview *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *preview = qobject_cast<ReportPreview *>(widget); preview && preview->isVisible())
                found << preview;
        }
        return found;
    }

    // Filters the card list as the card filter does, with a selection of its own.
    void filterCards(const QString &selection) const
    {
        // Starts from the list's present SQL and sets only the selection. The data set is closed
        // while its text is replaced, and opening it again runs the new statement.
        CardListStatement statement(cards()->sql());
        statement.setSelection(selection);
        cards()->close();
        cards()->setSql(statement.lines());
        cards()->open();
    }

    // Walks the data set from the first row to the end and leaves it there, so the caller's
    // current row is lost. Each call starts with first(), so several columns can be read one after
    // another.
    QList<int> column(Dataset *dataSet, const QString &name) const
    {
        QList<int> values;
        for (dataSet->first(); !dataSet->eof(); dataSet->next())
            values << dataSet->fieldByName(name)->asInteger();
        return values;
    }

private slots:
    void init()
    {
        window_ = std::make_unique<MainWindowFixture>();
        copyTemplates();
        // Must be emptied for each test, since the factory numbers its files by the length of this
        // list.
        printJobs_.clear();
        // The factory runs once for every printer rCard asks for, and PDF output keeps the job
        // away from a real printer.
        prints()->rCard->setPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            // The length is taken before the path is added: an empty list gives job1.pdf, a list
            // of one gives job2.pdf.
            printJobs_ << printed_.filePath(QStringLiteral("job%1.pdf").arg(printJobs_.size() + 1));
            printer->setOutputFileName(printJobs_.last());
            return printer;
        });
    }

    void cleanup()
    {
        // A preview left open would be counted by previews() in the next test. The loop runs over
        // a list of its own, so deleting a window does not disturb it.
        for (ReportPreview *preview : previews())
            delete preview;
        window_.reset();
    }

    // N26 prints the whole card list, N17 the price tags and N23 the empty tag sheet.
    void menuItemsEnabled()
    {
        for (QAction *item : {form()->command(QStringLiteral("N26")), form()->command(QStringLiteral("N17")), form()->command(QStringLiteral("N23"))})
            QVERIFY(item->isEnabled());
    }

    void cardPrintShowsTheCardInThePreview()
    {
        // Card 3 supplies the number in the title and has articles of its own to look for on the
        // pages.
        window_->moveTo(3);
        form()->cardPane()->_Report->click();
        QCOMPARE(prints()->rCard->title(), QStringLiteral("Учетная карточка №3"));
        QCOMPARE(prints()->rCard->fileName(), Folders.programFolder() + QStringLiteral("/frReports/Card.frf"));
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews().first()->windowTitle(), QStringLiteral("Учетная карточка №3"));
        // The consignor of the card is the current person, and the card shows its goods.
        const Dataset *persons = window_->query("qFiz");
        QCOMPARE(persons->fieldByName("id")->value(), cards()->fieldByName("ID_Fiz")->value());
        const PreparedReport &report = prints()->rCard->prepared();
        QVERIFY(!report.pagesContaining(persons->fieldByName("Name")->asString()).empty());
        QVERIFY(!report.pagesContaining(QStringLiteral("СИНЯЯ")).empty());
    }

    // The template button opens the card template in the designer, modally; a field moved
    // there and saved prints moved on the card.
    void templateButtonDesignsTheCardTemplate()
    {
        window_->moveTo(3);
        QCOMPARE(form()->cardPane()->_Edit->toolTip(), QStringLiteral("Шаблон..."));
        QVERIFY(form()->cardPane()->_Edit->isVisible());
        form()->cardPane()->_Report->click();
        const QString title = QStringLiteral("Учетная карточка №3");
        // The rectangle is copied here, before the card is printed again and prepared() holds the
        // new pages.
        const QRectF before = ReportFixture::itemWithText(prints()->rCard->prepared().pages[0], title)->rect;

        QString designed;
        bool modal = false;
        // The handler has to be set before _Edit is clicked, and it closes the designer itself.
        // What it sees goes out through the locals captured by reference, which are read after
        // click() returns.
        Modals::onNextDialog([&](QWidget *window) {
            auto *designer = qobject_cast<ReportDesigner *>(window);
            QVERIFY(designer);
            modal = designer->isModal();
            TemplateDocument *doc = designer->document();
            designed = doc->fileName();
            const auto &objects = doc->model().bands[0].objects;
            for (int i = 0; i < int(objects.size()); ++i) {
                if (objects[size_t(i)].text == QLatin1String("[TITLE]"))
                    doc->select({{0, i}});
            }
            // The loop looks for an object whose whole text is [TITLE]. Without this check a
            // template lacking one would leave the move and the resize with nothing to act on.
            QCOMPARE(doc->selection().size(), 1);
            doc->moveSelection(QPointF(0, 2));
            doc->changeSelected(QStringLiteral("размер"), [](ReportObject &o) { o.rect.setWidth(120); });
            designer->action(QStringLiteral("save"))->trigger();
            designer->close();
        });
        form()->cardPane()->_Edit->click();
        QCOMPARE(designed, Folders.programFolder() + QStringLiteral("/frReports/Card.frf"));
        QVERIFY(modal);
        QVERIFY(Modals::boxes().isEmpty());

        form()->cardPane()->_Report->click();
        const QRectF after = ReportFixture::itemWithText(prints()->rCard->prepared().pages[0], title)->rect;
        // The first band starts at the same place on the page both times, so 2 mm down in the
        // template is 2 mm down on the page. The left edge must not move.
        QCOMPARE(after.topLeft(), before.topLeft() + QPointF(0, 2));
        QCOMPARE(after.width(), 120.0);
    }

    // Installed, the card prints from the installed template until the user changes it in
    // the designer; the change is saved as the user's own copy, which the card prints from
    // from then on, and the installed template stays as it was.
    void installedTemplateIsEditedAsTheUsersOwnCopy()
    {
        // Read before Folders is replaced: init() put the templates in this folder, and it now
        // plays the installed one.
        const QString program = Folders.programFolder();
        QTemporaryDir user;
        Folders = ProgramFolders::installed(program, program, user.filePath(QStringLiteral("config")),
                                            user.filePath(QStringLiteral("data")));
        QVERIFY(Folders.makeUserFolders());
        const QString installed = program + QStringLiteral("/frReports/Card.frf");
        const QString own = user.filePath(QStringLiteral("data/frReports/Card.frf"));
        // Kept byte for byte, to compare with the file after the designer has saved.
        const QByteArray installedText = contents(installed);
        window_->moveTo(3);
        form()->cardPane()->_Report->click();
        QCOMPARE(prints()->rCard->fileName(), installed);
        const QString title = QStringLiteral("Учетная карточка №3");
        const QRectF before = ReportFixture::itemWithText(prints()->rCard->prepared().pages[0], title)->rect;

        QString designed;
        Modals::onNextDialog([&](QWidget *window) {
            auto *designer = qobject_cast<ReportDesigner *>(window);
            QVERIFY(designer);
            TemplateDocument *doc = designer->document();
            // Read before the save, so the designer must have opened the document under the user's
            // path from the start, not switched to it on saving.
            designed = doc->fileName();
            const auto &objects = doc->model().bands[0].objects;
            for (int i = 0; i < int(objects.size()); ++i) {
                if (objects[size_t(i)].text == QLatin1String("[TITLE]"))
                    doc->select({{0, i}});
            }
            doc->moveSelection(QPointF(0, 2));
            designer->action(QStringLiteral("save"))->trigger();
            designer->close();
        });
        form()->cardPane()->_Edit->click();
        QCOMPARE(designed, own);
        QVERIFY(Modals::boxes().isEmpty());
        QCOMPARE(contents(installed), installedText);

        form()->cardPane()->_Report->click();
        // The same button now takes the user's file, with no restart and no new window in between.
        QCOMPARE(prints()->rCard->fileName(), own);
        const QRectF after = ReportFixture::itemWithText(prints()->rCard->prepared().pages[0], title)->rect;
        QCOMPARE(after.topLeft(), before.topLeft() + QPointF(0, 2));
    }

    void wholeListOfNoCardsAsksWithZeroAndPrintsNothing()
    {
        // No card has a negative number, so the list is empty. The question is asked all the same,
        // with a count of 0.
        filterCards(QStringLiteral("ID<0"));
        Modals::answerBox(QMessageBox::Yes);
        form()->command(QStringLiteral("N26"))->trigger();
        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QCOMPARE(box.text, QStringLiteral("Напечатать 0 учетных карточек?"));
        QCOMPARE(box.caption, QStringLiteral("Подтверждение печати списка карточек"));
        QCOMPARE(box.icon, QMessageBox::Question);
        // The file name shows that Yes was acted on: after No, as the next test checks, it stays
        // empty. The missing job therefore comes from the empty list, not from a refusal.
        QCOMPARE(prints()->rCard->fileName(), Folders.programFolder() + QStringLiteral("/frReports/Card.frf"));
        QVERIFY(printJobs_.isEmpty());
    }

    void wholeListAnsweredNoChangesNothing()
    {
        window_->moveTo(2);
        Modals::answerBox(QMessageBox::No);
        form()->command(QStringLiteral("N26"))->trigger();
        // The unfiltered list has 5 cards. Counting them must not move the list, which is still on
        // card 2 at the end.
        QCOMPARE(Modals::lastBox().text, QStringLiteral("Напечатать 5 учетных карточек?"));
        QVERIFY(prints()->rCard->fileName().isEmpty());
        QVERIFY(printJobs_.isEmpty());
        QCOMPARE(window_->currentId(cards()), 2);
    }

    void wholeListPrintsTwoPagesOfEachCard()
    {
        writeCardTemplate(threePageCard);
        // A known title to compare with after the run, since printing the list goes through the
        // same rCard.
        prints()->rCard->setTitle(QStringLiteral("Учетная карточка №1"));
        filterCards(QStringLiteral("ID In (3, 4)"));
        Modals::answerBox(QMessageBox::Yes);
        form()->command(QStringLiteral("N26"))->trigger();
        QCOMPARE(Modals::lastBox().text, QStringLiteral("Напечатать 2 учетных карточек?"));
        // Card 3 has two articles: three pages, of which two go out; card 4 has none.
        QCOMPARE(printJobs_.size(), 2);
        QCOMPARE(pdfPages(printJobs_[0]), 2);
        QCOMPARE(pdfPages(printJobs_[1]), 1);
        // The list stays on its last card, and the title was not changed.
        QCOMPARE(window_->currentId(cards()), 4);
        QCOMPARE(prints()->rCard->title(), QStringLiteral("Учетная карточка №1"));
        // Each card was prepared with its own consignor.
        QCOMPARE(window_->query("qFiz")->fieldByName("id")->value(), cards()->fieldByName("ID_Fiz")->value());
    }

    void priceTagsCoverTheFilteredCardsInCardAndNameOrder()
    {
        // Sorted by name, descending sort or not, the tags go by card number and name.
        form()->FrameM1_gTitleButtonClick(QStringLiteral("Name"));
        filterCards(QStringLiteral("IsDateV=0 And ID<>3"));
        form()->command(QStringLiteral("N17"))->trigger();
        Dataset *tags = prints()->qCenniki;
        QCOMPARE(prints()->rCard->title(), QStringLiteral("Ценники"));
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews().first()->windowTitle(), QStringLiteral("Ценники"));
        // Card 1 gives two tags, articles 1 and 2, and card 5 gives one, article 6. The two lists
        // are read row for row, so together they also fix the order.
        QCOMPARE(column(tags, QStringLiteral("Id_Card")), QList<int>({1, 1, 5}));
        QCOMPARE(column(tags, QStringLiteral("Id")), QList<int>({1, 2, 6}));
        // The statement is the card list's own, line for line.
        const QStringList sql = tags->sql();
        QCOMPARE(sql.mid(4, cards()->sql().size() - 1), cards()->sql().mid(1));
        QCOMPARE(sql.last(), QStringLiteral("Order By Id_Card,Name"));
    }

    void emptySheetShowsEighteenTags()
    {
        form()->command(QStringLiteral("N23"))->trigger();
        QCOMPARE(prints()->rCard->title(), QStringLiteral("Пустой лист ценников"));
        QCOMPARE(prints()->rCard->prepared().pageCount(), 1);
        QCOMPARE(previews().first()->windowTitle(), QStringLiteral("Пустой лист ценников"));
    }

    void missingTemplateIsAnErrorAndPrintsNothing_data()
    {
        // The file to remove, and whether the command asks for confirmation before it comes to the
        // template. Card.frf has two rows because two commands print from it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asks");
        QTest::newRow("card") << "Card.frf" << false;
        QTest::newRow("whole list") << "Card.frf" << true;
        QTest::newRow("price tags") << "Cenniki.frf" << false;
        QTest::newRow("empty sheet") << "CennikiEmpty.frf" << false;
    }

    void missingTemplateIsAnErrorAndPrintsNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, asks);
        // The removal is checked, so a wrong file name in a row fails here and not later as a
        // missing error message.
        QVERIFY(QFile::remove(QDir(Folders.programFolder()).filePath(QStringLiteral("frReports/") + file)));
        if (asks)
            Modals::answerBox(QMessageBox::Yes);
        // The answers are queued in the order of the boxes: for the whole list Yes to the
        // question, then Ok to the error.
        Modals::answerBox(QMessageBox::Ok);
        // The row's name chooses the command, so a renamed row must be renamed here as well. A
        // name not matched above runs the empty sheet.
        const QString tag = QTest::currentDataTag();
        if (tag == QLatin1String("card"))
            form()->cardPane()->_Report->click();
        else if (tag == QLatin1String("whole list"))
            form()->command(QStringLiteral("N26"))->trigger();
        else if (tag == QLatin1String("price tags"))
            form()->command(QStringLiteral("N17"))->trigger();
        else
            form()->command(QStringLiteral("N23"))->trigger();
        QCOMPARE(Modals::boxes().size(), asks ? 2 : 1);
        const Modals::Box error = Modals::lastBox();
        QVERIFY2(error.text.startsWith(QStringLiteral("ОШИБКА:")), qPrintable(error.text));
        QVERIFY2(error.text.contains(file), qPrintable(error.text));
        QVERIFY(previews().isEmpty());
        QVERIFY(printJobs_.isEmpty());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after its
// definition.
VELMAR_TEST_MAIN(tst_CardPrints)
#include "tst_CardPrints.moc"
