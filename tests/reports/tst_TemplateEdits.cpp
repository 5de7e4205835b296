// The designer's edits on the template model: each one changes the model as it should,
// undo gives back the model before it and redo the model after it; the file written
// after edits reads back as the same model.
#include "ReportFixture.h"
#include "TemplateDocument.h"
#include "TemplateXml.h"
#include "VelmarTestMain.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace ReportFixture;

using Edit = std::function<void(TemplateDocument &)>;
using Expect = std::function<void(ReportTemplate &)>;
// QTest::addColumn needs a metatype for its column type. The two aliases are different
// std::function types, so each has its own declaration.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Expect)

class tst_TemplateEdits : public QObject
{
    Q_OBJECT

private slots:
    void editUndoneAndRedone_data();
    void editUndoneAndRedone();
    void undoGivesBackTheSelection();
    void arrowStepsUndoneAsOne();
    void modifiedUntilSavedOrUndone();
    void pasteRefusesForeignData();
    void savedAndLoadedAfterEdits();
};

namespace {

// Band 0, a page header: a (0,0 20×5), b (30,2 10×5), c (60,6 30×5); band 1, the
// goods: d (5,0 40×6).
ReportTemplate fixture()
{
    ReportTemplate report = smallPage();
    // text() takes top, height, left and width after the content, so c with 6, 5, 60, 30 is the
    // rectangle (60,6 30×5).
    report.bands.push_back(band(BandKind::PageHeader, 10, QString(),
                                {text(QStringLiteral("a"), 0, 5, 0, 20), text(QStringLiteral("b"), 2, 5, 30, 10),
                                 text(QStringLiteral("c"), 6, 5, 60, 30)}));
    report.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("dsCard"),
                                {text(QStringLiteral("[dsCard.\"Name\"]"), 0, 6, 5, 40)}));
    return report;
}

// Gives a reference into the template, so that a row can change an object in place. The indexes
// aren't checked: both must exist in the template.
ReportObject &at(ReportTemplate &report, int band, int index)
{
    return report.bands[size_t(band)].objects[size_t(index)];
}

// The XML goes first because a mismatch there prints both texts, which shows more than the plain
// yes or no of the second check.
void same(const ReportTemplate &actual, const ReportTemplate &expected)
{
    QCOMPARE(TemplateXml::toXml(actual), TemplateXml::toXml(expected));
    QVERIFY(actual == expected);
}

} // namespace

// Each row pairs an edit made through the document with the same change made by hand on a bare
// model. The two must not share code, or a wrong edit would agree with itself.
void tst_TemplateEdits::editUndoneAndRedone_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Expect>("expect");
    // A ref is {band, index}. The order of the refs matters in some rows, since alignment takes
    // the first one as its anchor.
    const auto select = [](TemplateDocument &doc, ObjectRefs refs) { doc.select(refs); };

    // The new object goes to the end of the band's list.
    QTest::newRow("insert") << Edit([](TemplateDocument &doc) {
        doc.insertObject(1, text(QStringLiteral("new"), 1, 4, 50, 20));
    }) << Expect([](ReportTemplate &r) { r.bands[1].objects.push_back(text(QStringLiteral("new"), 1, 4, 50, 20)); });
    QTest::newRow("move") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}, {0, 1}});
        doc.moveSelection(QPointF(2.5, 1));
    }) << Expect([](ReportTemplate &r) {
        at(r, 0, 0).rect.translate(2.5, 1);
        at(r, 0, 1).rect.translate(2.5, 1);
    });
    // a already stands at 0, so the step of -5 is cut to 0 for the whole selection. b has room to
    // move but stays, which keeps the distance between them; the 1 mm down still applies.
    QTest::newRow("move stops at the band's left edge") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}, {0, 1}});
        doc.moveSelection(QPointF(-5, 1));
    }) << Expect([](ReportTemplate &r) {
        at(r, 0, 0).rect.translate(0, 1);
        at(r, 0, 1).rect.translate(0, 1);
    });
    QTest::newRow("resize") << Edit([](TemplateDocument &doc) {
        doc.setObjectRect({0, 2}, QRectF(60, 5, 35, 8));
    }) << Expect([](ReportTemplate &r) { at(r, 0, 2).rect = QRectF(60, 5, 35, 8); });
    // The size given is a change, not a new size: 40×6 with (-1, 2) becomes 39×8, and the top left
    // corner stays.
    QTest::newRow("resize by steps") << Edit([=](TemplateDocument &doc) {
        select(doc, {{1, 0}});
        doc.resizeSelection(QSizeF(-1, 2));
    }) << Expect([](ReportTemplate &r) { at(r, 1, 0).rect.setSize(QSizeF(39, 8)); });
    // b was selected first, so its left edge at 30 is the anchor and c moves there from 60.
    QTest::newRow("align left with the first") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 1}, {0, 2}});
        doc.alignSelection(TemplateEdits::Alignment::Left);
    }) << Expect([](ReportTemplate &r) { at(r, 0, 2).rect.moveLeft(30); });
    // The anchor c ends at 6 + 5 = 11; a is 5 high, so its top goes to 6.
    QTest::newRow("align bottoms") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 2}, {0, 0}});
        doc.alignSelection(TemplateEdits::Alignment::Bottom);
    }) << Expect([](ReportTemplate &r) { at(r, 0, 0).rect.moveTop(6); });
    // The centre of a is at 10, so b, 10 wide, starts at 5.
    QTest::newRow("align centres") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}, {0, 1}});
        doc.alignSelection(TemplateEdits::Alignment::HorizontalCentre);
    }) << Expect([](ReportTemplate &r) { at(r, 0, 1).rect.moveLeft(5); });
    // From 0 to 90 the three take 20 + 10 + 30 = 60, which leaves two gaps of 15, so b starts at
    // 20 + 15 = 35. The refs are given out of order to show that the position on the page decides
    // which one is in the middle.
    QTest::newRow("distribute across") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 2}, {0, 0}, {0, 1}});
        doc.distributeSelection(Qt::Horizontal);
    }) << Expect([](ReportTemplate &r) { at(r, 0, 1).rect.moveLeft(35); });
    // The heights add up to 15 in a span of 11, so each gap is (11 - 15) / 2 = -2: the objects
    // overlap evenly and b starts at 5 - 2 = 3.
    QTest::newRow("distribute down") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}, {0, 1}, {0, 2}});
        doc.distributeSelection(Qt::Vertical);
    }) << Expect([](ReportTemplate &r) { at(r, 0, 1).rect.moveTop(3); });
    // The front is the end of the band's list: a, b, c becomes b, c, a.
    QTest::newRow("bring to front") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}});
        doc.bringToFront();
    }) << Expect([](ReportTemplate &r) {
        auto &objects = r.bands[0].objects;
        std::rotate(objects.begin(), objects.begin() + 1, objects.end());
    });
    // The back is the start of the list: a, b, c becomes c, a, b, with the others keeping their
    // order.
    QTest::newRow("send to back") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 2}});
        doc.sendToBack();
    }) << Expect([](ReportTemplate &r) {
        auto &objects = r.bands[0].objects;
        std::rotate(objects.begin(), objects.begin() + 2, objects.end());
    });
    // Objects of two bands go in one undo step, and the band left empty stays in the template.
    QTest::newRow("delete in two bands") << Edit([=](TemplateDocument &doc) {
        select(doc, {{1, 0}, {0, 1}});
        doc.deleteSelection();
    }) << Expect([](ReportTemplate &r) {
        r.bands[0].objects.erase(r.bands[0].objects.begin() + 1);
        r.bands[1].objects.clear();
    });
    QTest::newRow("copy and paste into another band") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 1}, {0, 0}});
        // The caller owns the copied data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(doc.copySelection());
        // The selected band is where the paste goes; without this the copies would not be asked
        // for in band 1.
        doc.selectBand(1);
        // The test macros return from the function they stand in, so they work here because the
        // lambda returns nothing.
        QVERIFY(doc.paste(data.get()));
        // The pasted copies become the selection, ready to be moved on.
        QCOMPARE(doc.selection(), ObjectRefs({{1, 1}, {1, 2}}));
    }) << Expect([](ReportTemplate &r) {
        // b was selected before a, yet the copies come in the order of the list, a and then b, so
        // what lay in front stays in front.
        for (int i : {0, 1}) {
            ReportObject copy = at(r, 0, i);
            copy.rect.translate(TemplateDocument::pasteOffset, TemplateDocument::pasteOffset);
            r.bands[1].objects.push_back(copy);
        }
    });
    QTest::newRow("change a property of the selected") << Edit([=](TemplateDocument &doc) {
        select(doc, {{0, 0}, {0, 2}});
        doc.changeSelected(QStringLiteral("шрифт"), [](ReportObject &o) { o.font.bold = true; });
    }) << Expect([](ReportTemplate &r) {
        at(r, 0, 0).font.bold = true;
        at(r, 0, 2).font.bold = true;
    });
    // The index is the place the new band will have; the goods band moves on to 2.
    QTest::newRow("add a band") << Edit([](TemplateDocument &doc) {
        doc.addBand(1, band(BandKind::ColumnHeader, 8));
    }) << Expect([](ReportTemplate &r) { r.bands.insert(r.bands.begin() + 1, band(BandKind::ColumnHeader, 8)); });
    QTest::newRow("remove a band") << Edit([](TemplateDocument &doc) {
        doc.removeBand(0);
    }) << Expect([](ReportTemplate &r) { r.bands.erase(r.bands.begin()); });
    QTest::newRow("reorder bands") << Edit([](TemplateDocument &doc) {
        doc.moveBand(0, 1);
    }) << Expect([](ReportTemplate &r) { std::swap(r.bands[0], r.bands[1]); });
    QTest::newRow("band height") << Edit([](TemplateDocument &doc) {
        doc.setBandHeight(1, 12.5);
    }) << Expect([](ReportTemplate &r) { r.bands[1].height = 12.5; });
    // A height below the minimum is raised to it and the edit still goes through as one step.
    QTest::newRow("band height no less than 1 mm") << Edit([](TemplateDocument &doc) {
        doc.setBandHeight(1, 0);
    }) << Expect([](ReportTemplate &r) { r.bands[1].height = TemplateEdits::minimumBandHeight; });
    QTest::newRow("band options") << Edit([](TemplateDocument &doc) {
        // The callback may change several fields; together they make one undo step.
        doc.changeBand(1, QStringLiteral("полоса"), [](ReportBand &b) {
            b.keepTogether = true;
            b.startNewPage = true;
            b.dataSource = QStringLiteral("dsCenniki");
        });
    }) << Expect([](ReportTemplate &r) {
        r.bands[1].keepTogether = true;
        r.bands[1].startNewPage = true;
        r.bands[1].dataSource = QStringLiteral("dsCenniki");
    });
    QTest::newRow("page setup") << Edit([](TemplateDocument &doc) {
        // The page is set as a whole, so the row starts from a copy of the current one to keep the
        // fields it doesn't change.
        ReportPageSetup page = doc.model().page;
        page.landscape = true;
        page.columns = 3;
        page.margins = QMarginsF(5, 6, 7, 8);
        doc.setPage(page);
    }) << Expect([](ReportTemplate &r) {
        r.page.landscape = true;
        r.page.columns = 3;
        r.page.margins = QMarginsF(5, 6, 7, 8);
    });
}

void tst_TemplateEdits::editUndoneAndRedone()
{
    QFETCH(Edit, edit);
    QFETCH(Expect, expect);
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    ReportTemplate expected = fixture();
    // The expected model is built from a second fixture(), so it shares nothing with the one in
    // the document.
    expect(expected);

    edit(doc);
    same(doc.model(), expected);
    // Exactly one step: selecting, copying and choosing a band must add none, or a single undo
    // would not reach the fixture.
    QCOMPARE(doc.undoStack()->count(), 1);
    doc.undoStack()->undo();
    same(doc.model(), fixture());
    doc.undoStack()->redo();
    same(doc.model(), expected);
}

void tst_TemplateEdits::undoGivesBackTheSelection()
{
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    doc.select({{0, 0}});
    doc.bringToFront();
    // The selection follows the object to its new index, 2; undo has to put back the old index
    // along with the old order.
    QCOMPARE(doc.selection(), ObjectRefs({{0, 2}}));
    doc.undoStack()->undo();
    QCOMPARE(doc.selection(), ObjectRefs({{0, 0}}));

    // A selection that no longer exists after an undo is dropped, not left dangling.
    doc.insertObject(1, text(QStringLiteral("x")));
    // Band 1 already holds d at 0, so the inserted object is selected at {1, 1}, an index that the
    // undo takes away.
    QCOMPARE(doc.selection(), ObjectRefs({{1, 1}}));
    doc.undoStack()->undo();
    for (const ObjectRef &ref : doc.selection())
        QVERIFY(TemplateEdits::isValid(doc.model(), ref));
}

void tst_TemplateEdits::arrowStepsUndoneAsOne()
{
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    doc.select({{1, 0}});
    const int arrows = 1;
    for (int i = 0; i < 3; ++i)
        doc.moveSelection(QPointF(1, 0), arrows);
    // A move without the key starts a step of its own, which brings the count to 2.
    doc.moveSelection(QPointF(0, 1));
    QCOMPARE(doc.undoStack()->count(), 2);
    // d started at (5, 0): three steps right and one down give (8, 1).
    QCOMPARE(doc.model().bands[1].objects[0].rect.topLeft(), QPointF(8, 1));
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    same(doc.model(), fixture());
}

void tst_TemplateEdits::modifiedUntilSavedOrUndone()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Card.frf"));
    TemplateDocument doc;
    // The file name is given here, so that save() below has somewhere to write.
    doc.setModel(fixture(), file);
    QVERIFY(!doc.isModified());
    doc.setBandHeight(0, 20);
    QVERIFY(doc.isModified());
    // Going back to the state that was set clears the mark, although a redo is still possible.
    doc.undoStack()->undo();
    QVERIFY(!doc.isModified());
    doc.setBandHeight(0, 20);
    // Saving makes the present state the unmodified one, with the edit still on the undo stack.
    doc.save();
    QVERIFY(!doc.isModified());
    same(TemplateXml::readFile(file), doc.model());
}

void tst_TemplateEdits::pasteRefusesForeignData()
{
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    QMimeData plain;
    // The text reads like a field expression but is still plain text, and paste takes nothing but
    // the designer's own data.
    plain.setText(QStringLiteral("[dsCard.\"Name\"]"));
    QVERIFY(!doc.paste(&plain));
    QVERIFY(!doc.paste(nullptr));
    // A refused paste must not leave an empty step to undo.
    QCOMPARE(doc.undoStack()->count(), 0);
}

void tst_TemplateEdits::savedAndLoadedAfterEdits()
{
    QTemporaryDir dir;
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    doc.select({{0, 1}});
    doc.moveSelection(QPointF(3.5, 0.5));
    doc.changeSelected(QStringLiteral("формат"), [](ReportObject &o) {
        o.format = QStringLiteral("# ##0.00");
        o.frames = FrameAll;
        o.fillColor = QColor(240, 240, 200);
    });
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.barcodeType = QStringLiteral("ean13");
    code.rect = QRectF(50, 0, 30, 6);
    code.text = QStringLiteral("[EAN13(dsCard.\"Id\")]");
    doc.insertObject(1, code);
    // Two bands exist, so index 2 puts the summary at the end.
    doc.addBand(2, band(BandKind::ReportSummary, 7, QString(), {text(QStringLiteral("Итого: [COUNT()]"))}));
    // The move shifts the other bands down by one, so the file must keep the order summary,
    // header, goods.
    doc.moveBand(2, 0);

    const QString file = dir.filePath(QStringLiteral("edited.frf"));
    doc.saveAs(file);
    QCOMPARE(doc.fileName(), file);
    // A second document knows nothing but the file, so whatever the file leaves out shows up as a
    // difference.
    TemplateDocument again;
    again.load(file);
    same(again.model(), doc.model());
}

VELMAR_TEST_MAIN(tst_TemplateEdits)
#include "tst_TemplateEdits.moc"
