// The designer window: closing with unsaved changes asks whether to save and does what
// the answer says; the usual keys edit, undo and save; preview shows the template as it
// stands with the report's data and leaves the report's own template alone.
#include "BandedReport.h"
#include "DesignCanvas.h"
#include "ReportDesigner.h"
#include "ReportFixture.h"
#include "ReportPreview.h"
#include "TableReportSource.h"
#include "TemplateDocument.h"
#include "TemplateXml.h"
#include "VelmarTestMain.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ReportFixture;

// Runs the designer window against a real template file in a temporary folder. init() writes the
// fixture template and loads it into report_; openDesigner() then builds the window around that
// report and hands the canvas the focus. Edits go into the designer's document first, and saving
// carries them to the file and to the report's own template, so the tests compare these three
// copies. Answers to message boxes are set through Modals before the step that raises the
// question, and the boxes shown are examined afterwards.
class tst_ReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void closingUnchangedAsksNothing();
    void keysEditUndoAndSave();
    void previewShowsTheTemplateAsItStands();

private:
    void openDesigner();

    // The members are declared in order of dependence: the folder holds the file, the report is
    // loaded from it, and the designer keeps working on the report. Destruction runs the other way
    // round.
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
    std::unique_ptr<BandedReport> report_;
    std::unique_ptr<ReportDesigner> designer_;
};

namespace {

// The tests address this template by index: band 0 is the title, 10 high, and band 1 is the data
// band with the name as object 0 and the price as object 1.
ReportTemplate fixture()
{
    ReportTemplate report = smallPage();
    report.bands.push_back(textBand(BandKind::ReportTitle, 10, QStringLiteral("[TITLE]")));
    report.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("dsCard"),
                                {text(QStringLiteral("[dsCard.\"Name\"]"), 0, 6, 0, 40),
                                 text(QStringLiteral("[dsCard.\"Cena1\"]"), 0, 6, 45, 20)}));
    return report;
}

} // namespace

void tst_ReportDesigner::init()
{
    // Qt Test calls init() before each test function and each data row, so a height saved by one
    // row is not there for the next.
    dir_ = std::make_unique<QTemporaryDir>();
    file_ = dir_->filePath(QStringLiteral("Card.frf"));
    TemplateXml::writeFile(fixture(), file_);
    report_ = std::make_unique<BandedReport>();
    report_->loadFromFile(file_);
}

void tst_ReportDesigner::cleanup()
{
    // The designer was given a raw pointer to the report, so it goes first. The folder goes last,
    // because its destructor removes the file from disk.
    designer_.reset();
    report_.reset();
    dir_.reset();
}

void tst_ReportDesigner::openDesigner()
{
    designer_ = std::make_unique<ReportDesigner>(report_.get(), DesignerSources());
    designer_->show();
    designer_->activateWindow();
    // Keyboard shortcuts depend on the active window, so wait until the platform has really
    // activated it before any key is sent.
    QVERIFY(QTest::qWaitForWindowActive(designer_.get()));
    designer_->canvas()->setFocus();
}

void tst_ReportDesigner::closingWithChangesAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("byEsc");
    QTest::addColumn<bool>("closes");
    // 33 means the edit reached the file, 10 that the fixture's height is still there.
    QTest::addColumn<double>("savedHeight"); // the title band's height in the file afterwards
    QTest::newRow("Да saves and closes") << QMessageBox::Yes << false << true << 33.0;
    QTest::newRow("Нет closes without saving") << QMessageBox::No << false << true << 10.0;
    QTest::newRow("Отмена stays") << QMessageBox::Cancel << false << false << 10.0;
    QTest::newRow("Esc, Да") << QMessageBox::Yes << true << true << 33.0;
    QTest::newRow("Esc, Отмена") << QMessageBox::Cancel << true << false << 10.0;
}

void tst_ReportDesigner::closingWithChangesAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, byEsc);
    QFETCH(bool, closes);
    QFETCH(double, savedHeight);
    openDesigner();
    // Raises the title band from 10 to 33, which makes the document modified and puts the star in
    // the window title.
    designer_->document()->setBandHeight(0, 33);
    QVERIFY(designer_->windowTitle().endsWith(QStringLiteral("Card.frf *")));

    // The answer has to be ready before the window closes, since the question is asked and
    // answered inside that call.
    Modals::answerBox(answer);
    if (byEsc)
        QTest::keyClick(designer_.get(), Qt::Key_Escape);
    else
        designer_->close();

    // One box exactly: neither Esc nor close() may ask twice.
    QCOMPARE(Modals::boxes().size(), 1);
    const Modals::Box box = Modals::lastBox();
    QCOMPARE(box.text, QStringLiteral("Сохранить изменения в шаблоне?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons.size(), 3);
    // The button texts are joined into one string and stripped of their "&" shortcut marks, so the
    // check does not depend on which letter is underlined.
    for (const QString &button : {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")})
        QVERIFY2(box.buttons.join(QLatin1Char('|')).remove(QLatin1Char('&')).contains(button), qPrintable(box.buttons.join(QLatin1Char('|'))));
    QCOMPARE(designer_->isVisible(), !closes);
    // Saving updates both the file and the report in memory; the other answers leave both at 10.
    QCOMPARE(TemplateXml::readFile(file_).bands[0].height, savedHeight);
    QCOMPARE(report_->reportTemplate().bands[0].height, savedHeight);
    // The document is unmodified only after a save. After "Нет" the window is gone, yet its
    // document still counts as modified.
    QCOMPARE(designer_->document()->isModified(), savedHeight != 33.0);
}

void tst_ReportDesigner::closingUnchangedAsksNothing()
{
    openDesigner();
    designer_->document()->setBandHeight(0, 33);
    // Undoing the single change brings the document back to its saved state, so closing has
    // nothing to ask about. A flag that was merely set on every edit would fail here.
    designer_->document()->undoStack()->undo();
    designer_->close();
    QVERIFY(Modals::boxes().isEmpty());
    QVERIFY(!designer_->isVisible());
}

void tst_ReportDesigner::keysEditUndoAndSave()
{
    openDesigner();
    TemplateDocument *doc = designer_->document();
    QWidget *canvas = designer_->canvas();

    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    // One object in the title and two in the data band.
    QCOMPARE(doc->selection().size(), 3);
    // A reference is the band index, then the object index: {1, 1} is the price.
    doc->select({{1, 1}});
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(doc->model().bands[1].objects.size(), size_t(3));
    // The pasted copy goes to the end of the same band and becomes the selection in place of the
    // original.
    QCOMPARE(doc->selection(), ObjectRefs({{1, 2}}));
    QCOMPARE(doc->model().bands[1].objects[2].text, QStringLiteral("[dsCard.\"Cena1\"]"));

    // Removes the pasted copy, which is still selected, taking the band from three objects to two.
    QTest::keyClick(canvas, Qt::Key_Delete);
    QTest::keyClick(canvas, Qt::Key_Delete); // nothing selected any more: nothing happens
    // Select explicitly, because the deletion left nothing selected. Deleting the name leaves one
    // object, undo brings back two, and redo leaves one again.
    doc->select({{1, 0}});
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(doc->model().bands[1].objects.size(), size_t(1));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc->model().bands[1].objects.size(), size_t(2));
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(doc->model().bands[1].objects.size(), size_t(1));

    QVERIFY(doc->isModified());
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!doc->isModified());
    // The whole template is compared, not just the edited band, so a property lost in writing or
    // reading shows up too.
    QVERIFY(TemplateXml::readFile(file_) == doc->model());
    QVERIFY(report_->reportTemplate() == doc->model());
    designer_->close();
    QVERIFY(Modals::boxes().isEmpty());
}

void tst_ReportDesigner::previewShowsTheTemplateAsItStands()
{
    TableReportSource goods({QStringLiteral("Name"), QStringLiteral("Cena1")},
                            {{QStringLiteral("Ваза"), 120.5}, {QStringLiteral("Зонт"), 300}});
    // The preview takes its rows and its title from the report, so both are set there and not on
    // the designer.
    report_->addDataSource(QStringLiteral("dsCard"), &goods);
    report_->setTitle(QStringLiteral("Учетная карточка №7"));
    openDesigner();
    // changeSelected() works on the selection, so the price object has to be selected first.
    designer_->document()->select({{1, 1}});
    designer_->document()->changeSelected(QStringLiteral("текст"), [](ReportObject &o) {
        o.text = QStringLiteral("по [dsCard.\"Cena1\"] руб.");
        o.format = QStringLiteral("0.00");
    });

    // The caller owns the preview window, hence the unique_ptr.
    std::unique_ptr<QWidget> window(designer_->preview());
    auto *preview = qobject_cast<ReportPreview *>(window.get());
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Учетная карточка №7"));
    // One page: the title, then two texts for each of the two rows. The format applies to the
    // value inside the brackets and leaves the words around it alone, so 120.5 gives "по 120,50
    // руб.".
    QCOMPARE(textsOf(preview->report()),
             QList<QStringList>({{QStringLiteral("Учетная карточка №7"), QStringLiteral("Ваза"),
                                  QStringLiteral("по 120,50 руб."), QStringLiteral("Зонт"),
                                  QStringLiteral("по 300,00 руб.")}}));
    // The report keeps the saved template; the designer keeps its changes.
    QVERIFY(report_->reportTemplate() == fixture());
    QVERIFY(designer_->document()->isModified());
    window.reset();
    // The change was never saved, so closing asks; without an answer set here the question would
    // be left waiting.
    Modals::answerBox(QMessageBox::No);
    designer_->close();
}

VELMAR_TEST_MAIN(tst_ReportDesigner)
#include "tst_ReportDesigner.moc"
