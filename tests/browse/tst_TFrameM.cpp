/*
 * Exercises the frame that shows a dataset in a grid with navigator buttons, a caption and a
 * status bar. Most tests send a key to the grid and then look at the dataset, the database, the
 * boxes recorded by Modals, or panel 0 of the status bar, which holds the record count. The usual
 * order is to host the frame, set NameForm and the columns, and open the dataset last, because
 * opening is what makes the frame read its layout file and settle its buttons. Answers for modal
 * boxes are set before the key that raises them.
 */
#include "ApplicationComponents.h"
#include "BrowseFixture.h"
#include "VelmarTestMain.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "StatusPanelBar.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TfLocate.h"
#include "Keyboard.h"
#include "CaptionGroupBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

using Boxes = QList<Modals::Box>;

// The cities are 1 МОСКВА, 2 ТВЕРЬ and 3 КЛИН, and a person lives in МОСКВА. The list is sorted by
// name, so on screen it runs КЛИН, МОСКВА, ТВЕРЬ, while cityNames() reports by id; expected rows
// and expected texts therefore follow different orders.
class TestTFrameM : public QObject
{
    Q_OBJECT

private slots:

    void emptyListDisablesCommandsAndCountsZero();
    void missingDialogIsReported_data();
    void missingDialogIsReported();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteThroughOneRecordDialogLandsOnNeighbour_data();
    void deleteThroughOneRecordDialogLandsOnNeighbour();
    void refreshKeepsTheRecord_data();
    void refreshKeepsTheRecord();
    void searchKeysOpenSearchEvenWithButtonHidden_data();
    void searchKeysOpenSearchEvenWithButtonHidden();
    void printKeyRunsOnlyABoundHandler();
    void hostHandlersRunAfterTheFrames();
    void referenceButtonsFollowReferencesTable_data();
    void referenceButtonsFollowReferencesTable();
    void layoutFileWrittenOnResizeAndReadBackInOrder();
    void unreadableLayoutEntryWarnsAndKeepsColumns();
    void installedLayoutServesUntilTheUsersOwnIsWritten();
    void recordTextShowsFirstFiveColumns();
    void leavingTransferMode_data();
    void leavingTransferMode();
    void lockKeyLocksOnlyWithItsButtonShown();
    void focusColoursGridAndCaption();
    void shiftQShowsSqlTextAfterFilter();

private:
    static QList<GridColumn> cityColumns();
    static void locateCity(BrowseFixture &fx, const QString &name);
    static QString cityNames(BrowseFixture &fx);
    static QString readText(const QString &fileName);
    static int pixelsOf(TFrameM *frame, int row, const QColor &colour);
};

// Each column is its field, width in characters, title and flag, the same four values that a
// layout file stores.
QList<GridColumn> TestTFrameM::cityColumns()
{
    return {{"Name", 20, "Город", false}, {"id", 5, "Код", false}};
}

void TestTFrameM::locateCity(BrowseFixture &fx, const QString &name)
{
    // A failed QVERIFY leaves this helper but not the test that called it.
    QVERIFY(fx.dm()->qGorod->locate("Name", name));
}

// The names in the database, in id order.
QString TestTFrameM::cityNames(BrowseFixture &fx)
{
    // A dataset of its own reads the table afresh and leaves the list's cursor alone.
    Dataset query(fx.dm()->ADOConnection1);
    query.setSql({"Select group_concat(Name, ',') AS Names", "From (Select Name From Gorod Order By id)"});
    query.open();
    return query.fieldByName("Names")->asString();
}

QString TestTFrameM::readText(const QString &fileName)
{
    QFile file(fileName);
    // A file that is not there yet reads as an empty string, so a caller can poll with
    // QTRY_COMPARE until it is written. Trimming drops the line break at the end.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// How many pixels of a cell of the grid (its second column, inside its lines) have colour.
int TestTFrameM::pixelsOf(TFrameM *frame, int row, const QColor &colour)
{
    // The grid has to be laid out for the cell to have a real position and size.
    frame->window()->show();
    const QImage picture = frame->_g->viewport()->grab().toImage();
    // visualRect() is in viewport coordinates, the same as the picture. One pixel is taken off
    // each side to leave the grid lines out.
    const QRect cell = frame->_g->visualRect(frame->_g->model()->index(row, 1)).adjusted(1, 1, -1, -1);
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            count += picture.pixelColor(x, y) == colour;
    return count;
}

void TestTFrameM::emptyListDisablesCommandsAndCountsZero()
{
    BrowseFixture fx;
    auto *dialog = new ListDialog("fGorod", fx.dm()->qGorod);
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->NameForm->setText("fGorod");
    frame->_Report->show();
    fx.dm()->qGorod->open();

    QCOMPARE(frame->_sb->text(0), QStringLiteral("0"));
    // These commands need a current record; creating one does not, so _N stays enabled.
    for (QToolButton *button : {frame->_U, frame->_D, frame->_Report, frame->_ID, frame->_Info})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    QVERIFY(frame->_N->isEnabled());

    int opened = 0;
    // Both a box and a dialog are prepared for, so one opened by mistake is counted by the checks
    // below instead of waiting for a user.
    Modals::answerEveryBox(QMessageBox::Yes);
    Modals::onEveryDialog([&](QDialog *shown) {
        ++opened;
        // Closes the dialog so that the key press can return.
        shown->reject();
    });
    // With no record, neither editing nor deleting opens a dialog or even asks a question.
    QTest::keyClick(frame->_g, Qt::Key_Return);
    QTest::keyClick(frame->_g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(opened, 0);
    QCOMPARE(Modals::boxes().size(), 0);

    QTest::keyClick(frame->_g, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(opened, 1);
    // The dialog was rejected, yet it keeps the state it was opened with: a new record, open for
    // editing.
    QVERIFY(dialog->IsNew);
    QVERIFY(dialog->CanEdit);
}

void TestTFrameM::missingDialogIsReported_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("openList");
    QTest::newRow("create") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << true;
    QTest::newRow("edit") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true;
    // The dataset stays closed in this row, so the missing dialog is reported even when there is
    // no record to edit.
    QTest::newRow("edit on a list with no records") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
}

void TestTFrameM::missingDialogIsReported()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, openList);
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    // No dialog is registered under this name.
    frame->NameForm->setText("fNone");
    if (openList)
        fx.dm()->qGorod->open();
    // Yes, so that a delete which got as far as its question would go through and show up in the
    // cities compared below.
    Modals::answerEveryBox(QMessageBox::Yes);

    QTest::keyClick(frame->_g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const Boxes boxes = Modals::boxes();
    // One box in each row: for the delete key, the missing dialog is reported in place of the
    // question.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Форма \"fNone\" не найдена!"));
    QCOMPARE(cityNames(fx), QStringLiteral("МОСКВА,ТВЕРЬ,КЛИН"));
}

void TestTFrameM::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("citiesAfter");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<bool>("refused");
    // КЛИН is first by name, so the record after it, МОСКВА, becomes current.
    QTest::newRow("confirmed") << "КЛИН" << int(QMessageBox::Yes) << "МОСКВА,ТВЕРЬ" << "МОСКВА" << false;
    QTest::newRow("declined") << "КЛИН" << int(QMessageBox::No) << "МОСКВА,ТВЕРЬ,КЛИН" << "КЛИН" << false;
    // The question is answered yes, but the person's reference makes the database reject the
    // delete; the list stays where it was.
    QTest::newRow("refused: a person lives there") << "МОСКВА" << int(QMessageBox::Yes) << "МОСКВА,ТВЕРЬ,КЛИН"
                                                   << "МОСКВА" << true;
}

void TestTFrameM::deleteAsksFirst()
{
    QFETCH(QString, city);
    QFETCH(int, answer);
    QFETCH(QString, citiesAfter);
    QFETCH(QString, currentAfter);
    QFETCH(bool, refused);
    BrowseFixture fx;
    fx.addCities();
    new ListDialog("fGorod", fx.dm()->qGorod);
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->NameForm->setText("fGorod");
    frame->_g->setColumns(cityColumns());
    fx.dm()->qGorod->open();
    locateCity(fx, city);
    Modals::answerEveryBox(QMessageBox::StandardButton(answer));

    QTest::keyClick(frame->_g, Qt::Key_Delete, Qt::ControlModifier);

    const Boxes boxes = Modals::boxes();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].caption, QStringLiteral("Подтверждение удаления записи"));
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    // The record is described by the column titles set above. The rows use just two cities, КЛИН
    // with id 3 and МОСКВА with id 1.
    QCOMPARE(boxes[0].text, QStringLiteral("Вы действительно хотите удалить запись?\n***\nГород: %1\nКод: %2\n***")
                                .arg(city, city == "КЛИН" ? "3" : "1"));
    // A refusal adds a second box after the question.
    QCOMPARE(boxes.size(), refused ? 2 : 1);
    if (refused) {
        const QString prefix = QStringLiteral("Нельзя удалить запись!\nНа данную запись имеются ссылки.\n***\n");
        // The database's own message follows the prefix. Its wording is not fixed here, so the
        // test asks only that there is some.
        QVERIFY2(boxes[1].text.startsWith(prefix) && boxes[1].text.size() > prefix.size(), qPrintable(boxes[1].text));
    }
    QCOMPARE(cityNames(fx), citiesAfter);
    QCOMPARE(fx.dm()->qGorod->fieldByName("Name")->asString(), currentAfter);
    // The count is taken from the names: "МОСКВА,ТВЕРЬ" has one comma, hence 2.
    QCOMPARE(frame->_sb->text(0), QString::number(citiesAfter.count(',') + 1));
}

// After a delete the list moves to the next record, or to the one before when the last was
// deleted.
void TestTFrameM::deleteThroughOneRecordDialogLandsOnNeighbour_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("currentAfter"); // 0: the list is empty
    QTest::newRow("middle card: the next one") << 3 << 2 << 3;
    QTest::newRow("last card: the one before") << 3 << 3 << 2;
    QTest::newRow("only card: empty list") << 1 << 1 << 0;
}

void TestTFrameM::deleteThroughOneRecordDialogLandsOnNeighbour()
{
    QFETCH(int, cards);
    QFETCH(int, deleted);
    QFETCH(int, currentAfter);
    BrowseFixture fx;
    fx.addCards(cards);
    Dataset *list = fx.dm()->qCardGrid;
    // The dialog works on qCard while the frame lists qCardGrid, so the deletion has to be carried
    // over to a second dataset.
    new ApartDialog("fCard", fx.dm()->qCard, list);
    TFrameM *frame = fx.hostFrame(list);
    frame->NameForm->setText("fCard");
    list->open();
    QVERIFY(list->locate("ID", deleted));
    Modals::answerEveryBox(QMessageBox::Yes);

    QTest::keyClick(frame->_g, Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(Modals::boxes().size(), 1); // the question, no refusal
    QCOMPARE(list->recordCount(), cards - 1);
    // An invalid QVariant means that no row with this ID is left in the list.
    QCOMPARE(list->lookup("ID", deleted, "ID"), QVariant());
    // With the list empty there is no current record to read.
    if (currentAfter)
        QCOMPARE(list->fieldByName("ID")->asInteger(), currentAfter);
    // The grid's selection and the dataset's cursor have to agree, or the next command would act
    // on a record other than the one highlighted. An empty grid has an invalid index, whose row is
    // -1.
    QCOMPARE(frame->_g->currentIndex().row(), list->currentRow());
}

void TestTFrameM::refreshKeepsTheRecord_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<int>("countAfter");
    // АРЗАМАС sorts to the top and pushes ТВЕРЬ from the third row to the fourth, so keeping the
    // row number would not be enough.
    QTest::newRow("record still there") << "INSERT INTO Gorod (id, Name) VALUES (4, 'АРЗАМАС')" << "ТВЕРЬ" << 4;
    // ТВЕРЬ no longer exists, and the list falls back to its first record, КЛИН.
    QTest::newRow("record gone: first record") << "DELETE FROM Gorod WHERE id = 2" << "КЛИН" << 2;
}

void TestTFrameM::refreshKeepsTheRecord()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, currentAfter);
    QFETCH(int, countAfter);
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    fx.dm()->qGorod->open();
    locateCity(fx, "ТВЕРЬ");
    // Changes the table behind the dataset's back; the open list still shows the old rows until
    // F5.
    fx.exec(elsewhere);

    QTest::keyClick(frame->_g, Qt::Key_F5);

    QCOMPARE(fx.dm()->qGorod->recordCount(), countAfter);
    QCOMPARE(fx.dm()->qGorod->fieldByName("Name")->asString(), currentAfter);
    QCOMPARE(frame->_sb->text(0), QString::number(countAfter));
}

void TestTFrameM::searchKeysOpenSearchEvenWithButtonHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F7") << int(Qt::Key_F7) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier);
    // The key that types F on a Latin layout gives this letter on the Russian one.
    QTest::newRow("Ctrl+F on the Russian layout") << 0x0410 << int(Qt::ControlModifier); // А
}

void TestTFrameM::searchKeysOpenSearchEvenWithButtonHidden()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    BrowseFixture fx;
    fx.addCities();
    auto *search = new TfLocate;
    // Registered under the name fLocate before the key is pressed, so that the frame can find it.
    search->setObjectName("fLocate");
    ApplicationComponents::add(search);
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->gbMain->setTitle("Города");
    frame->_nbLocate->hide();
    fx.dm()->qGorod->open();

    Keyboard::press(frame->_g, key, Qt::KeyboardModifiers(modifiers));

    // Still open after the key press has returned, so the window is not modal; the test hides it
    // itself.
    QVERIFY(search->isVisible());
    QCOMPARE(search->windowTitle(), QStringLiteral("Поиск: Города"));
    // The search works on the list's own dataset, not on a copy.
    QCOMPARE(search->searchedDataSet(), fx.dm()->qGorod);
    search->hide();
}

// Without a handler on _Report the key does nothing and shows no message; with one, the handler
// runs once.
void TestTFrameM::printKeyRunsOnlyABoundHandler()
{
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    fx.dm()->qGorod->open();
    Modals::answerEveryBox(QMessageBox::Ok);

    QTest::keyClick(frame->_g, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(Modals::boxes().isEmpty());

    QList<QObject *> senders;
    frame->_Navigator->setOnClick(frame->_Report, [&](QObject *sender) {
        frame->_ReportClick(sender);
        senders << sender;
    });
    QTest::keyClick(frame->_g, Qt::Key_P, Qt::ControlModifier);
    // The sender is the grid, where the key was pressed, and not the button whose handler runs.
    QCOMPARE(senders, QList<QObject *>{frame->_g});
}

// A host binds its own handler in place of the frame's and runs the frame's first.
void TestTFrameM::hostHandlersRunAfterTheFrames()
{
    BrowseFixture fx;
    fx.addCities();
    new ListDialog("fGorod", fx.dm()->qGorod);
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->NameForm->setText("fGorod");
    QStringList seen;
    // Binding replaces the frame's handler, so the host calls _DClick() itself; without that call
    // nothing would be deleted.
    frame->_Navigator->setOnClick(frame->_D, [&](QObject *sender) {
        frame->_DClick(sender);
        seen << QStringLiteral("delete:%1 left").arg(fx.dm()->qGorod->recordCount());
    });
    frame->OnDataChange = [&](Field *field) {
        // Runs first so that panel 0 already holds the new count when the next line reads it.
        frame->_dsDataChange(field);
        seen << QStringLiteral("change:") + frame->_sb->text(0);
    };
    fx.dm()->qGorod->open();
    locateCity(fx, "КЛИН");
    Modals::answerEveryBox(QMessageBox::Yes);

    frame->_D->click();

    // Opening gives the first entry. КЛИН is already the first record, so the search for it adds
    // none. The delete then changes the data, count 2, before _DClick() returns and the host notes
    // its own line.
    QCOMPARE(seen, (QStringList{"change:3", "change:2", "delete:2 left"}));
}

void TestTFrameM::referenceButtonsFollowReferencesTable_data()
{
    QTest::addColumn<QString>("edited"); // the dialog's dataset; empty: no dialog
    QTest::addColumn<bool>("hostHidesInfo");
    QTest::addColumn<bool>("referencesThere");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a master table") << "qGorod" << false << true << "Gorod" << true;
    // Shows that the table comes from the dialog's dataset: the frame lists qGorod in this row
    // too, yet the name is AktUcenka.
    QTest::newRow("no table refers to it") << "qAktUcenkaEdit" << false << true << "AktUcenka" << false;
    QTest::newRow("no record dialog") << "" << false << true << "" << false;
    // The table name is still found, but without the References dataset its dependents are unknown
    // and the buttons stay hidden.
    QTest::newRow("no qReferences in the data module") << "qGorod" << false << false << "Gorod" << false;
    // Opening brings up _ID and _UpdateID but does not bring back a button that the host has
    // hidden.
    QTest::newRow("host hid _Info") << "qGorod" << true << true << "Gorod" << true;
}

void TestTFrameM::referenceButtonsFollowReferencesTable()
{
    QFETCH(QString, edited);
    QFETCH(bool, hostHidesInfo);
    QFETCH(bool, referencesThere);
    QFETCH(QString, tableName);
    QFETCH(bool, shown);
    BrowseFixture fx;
    fx.addCities();
    Dataset *references = fx.dm()->qReferences;
    references->open();
    // Leaves only the rows for another master. Unless the frame removes this filter, the row for
    // Gorod cannot be found.
    references->setFilter("Master='Card'");
    references->setFiltered(true);
    if (!referencesThere)
        references->setObjectName("qSomethingElse");
    if (!edited.isEmpty())
        new ListDialog("fDialog", fx.dm()->findDataset(edited));
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->NameForm->setText("fDialog");
    if (hostHidesInfo)
        frame->_Info->hide();

    // The hiding above has to come before this, as the buttons are settled on opening.
    fx.dm()->qGorod->open();

    QVERIFY(frame->layoutLoaded());
    QCOMPARE(frame->tableName(), tableName);
    // isHidden() tells whether the button itself was hidden; isVisible() would be false here
    // anyway, because the host window is not shown.
    QCOMPARE(!frame->_ID->isHidden(), shown);
    QCOMPARE(!frame->_UpdateID->isHidden(), shown);
    QCOMPARE(!frame->_Info->isHidden(), shown && !hostHidesInfo);
    if (referencesThere)
        QVERIFY(!references->isFiltered());
}

void TestTFrameM::layoutFileWrittenOnResizeAndReadBackInOrder()
{
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->_g->setColumns(cityColumns());
    // The header has to be on screen for the mouse events below to land on a section border.
    fx.host()->show();
    fx.dm()->qGorod->open();
    const QString file = fx.appDir() + "/fHost_FrameM1.ini";
    // Hosting the frame and opening the list write no file; it takes a change by the user.
    QVERIFY(!QFile::exists(file));

    // The user drags the column "Код" before "Город", then widens "Город".
    QHeaderView *titles = frame->_g->horizontalHeader();
    titles->moveSection(1, 0);
    // The file is not written at once, so the check is repeated while events are processed.
    QTRY_VERIFY(QFile::exists(file));
    // By now the grid has taken over the new order, so section 1 is "Город". Qt starts a resize
    // when the mouse is pressed at a section's edge, here on its last pixel.
    const int border = titles->sectionViewportPosition(1) + titles->sectionSize(1) - 1;
    const int middle = titles->height() / 2;
    const int widened = titles->sectionSize(1) + 40;
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, QPoint(border, middle));
    QTest::mouseMove(titles->viewport(), QPoint(border + 20, middle));
    QTest::mouseMove(titles->viewport(), QPoint(border + 40, middle));
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, QPoint(border + 40, middle));
    // The file keeps widths in characters, so the expected number is converted from pixels by the
    // grid's own measure.
    const int chars = frame->_g->charsForPixels(widened);
    // Makes sure that the drag widened the column beyond its original 20, or the comparison below
    // would prove nothing.
    QVERIFY(chars > 20);

    const QString expected = QStringLiteral("[fHost_g]\nid=5;;Код;;F\nName=%1;;Город;;F").arg(chars);
    QTRY_COMPARE(readText(file), expected);

    // The next run designs the columns as before; the file decides.
    frame = fx.hostFrame(fx.dm()->qGorod);
    frame->_g->setColumns(cityColumns());
    // The layout is read on opening, and the dataset is still open from the first half of the
    // test.
    fx.dm()->qGorod->close();
    fx.dm()->qGorod->open();
    const QList<GridColumn> loaded{{"id", 5, "Код", false}, {"Name", chars, "Город", false}};
    QCOMPARE(frame->_g->columns(), loaded);
    QCOMPARE(frame->_g->columnWidth(1), frame->_g->pixelsForChars(chars));
}

void TestTFrameM::unreadableLayoutEntryWarnsAndKeepsColumns()
{
    BrowseFixture fx;
    fx.addCities();
    QFile file(fx.appDir() + "/fHost_FrameM1.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first entry is complete, the second has a width but no title or flag.
    file.write("[fHost_g]\nid=7;;Номер;;T\nName=30\n");
    file.close();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->_g->setColumns(cityColumns());
    Modals::answerEveryBox(QMessageBox::Ok);

    fx.dm()->qGorod->open();

    const Boxes boxes = Modals::boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    // The warning quotes the entry that could not be read.
    QVERIFY2(boxes[0].text.contains("Name=30"), qPrintable(boxes[0].text));
    // The file is taken as a whole or not at all: even the good entry for id, width 7 and title
    // "Номер", is not applied.
    QCOMPARE(frame->_g->columns(), cityColumns());
}

// An installed program reads a list's layout as installed until the user changes it;
// the change goes to the user's own file, the installed one stays as it was.
void TestTFrameM::installedLayoutServesUntilTheUsersOwnIsWritten()
{
    BrowseFixture fx;
    fx.addCities();
    const QDir program(fx.appDir());
    QVERIFY(program.mkpath("share") && program.mkpath("config"));
    // Points the program's folders at this test's directory, with installed layouts in share and
    // the user's own in config. Done before the frame is hosted and the list opened, so both
    // reading and writing follow it.
    Folders = ProgramFolders::installed(fx.appDir(), program.filePath("share"), program.filePath("config"),
                                        program.filePath("data"));
    const QString installed = program.filePath("share/fHost_FrameM1.ini");
    const QByteArray installedText = "[fHost_g]\nid=7;;Номер;;F\nName=30;;Город;;F\n";
    QFile file(installed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(installedText);
    file.close();

    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    frame->_g->setColumns(cityColumns());
    fx.host()->show();
    fx.dm()->qGorod->open();
    const QList<GridColumn> asInstalled{{"id", 7, "Номер", false}, {"Name", 30, "Город", false}};
    // There is no file in config yet, so the installed one decides over the columns set in code.
    QCOMPARE(frame->_g->columns(), asInstalled);

    frame->_g->horizontalHeader()->moveSection(1, 0);
    const QString own = program.filePath("config/fHost_FrameM1.ini");
    // The whole layout goes into the user's file, including the widths and titles that came from
    // the installed one.
    QTRY_COMPARE(readText(own), QStringLiteral("[fHost_g]\nName=30;;Город;;F\nid=7;;Номер;;F"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: the installed file is not rewritten.
    QCOMPARE(file.readAll(), installedText);
    file.close();

    frame = fx.hostFrame(fx.dm()->qGorod);
    fx.dm()->qGorod->close();
    fx.dm()->qGorod->open();
    const QList<GridColumn> moved{{"Name", 30, "Город", false}, {"id", 7, "Номер", false}};
    // With both files present, the user's own wins.
    QCOMPARE(frame->_g->columns(), moved);
}

void TestTFrameM::recordTextShowsFirstFiveColumns()
{
    BrowseFixture fx;
    fx.addCities();
    // DR is stored as a number of days counted from 30.12.1899; 29358 is 17.05.1980, the date
    // expected in the text.
    fx.exec("INSERT INTO Fiz (id, Name, DR, Pasp_S, Pasp_N, ID_Gorod, Dom, Kv) "
            "VALUES (5, 'СИДОРОВ ПЁТР', 29358, '4501', '123456', 2, '7а', 12)");
    // lGorod shows the name of the city that ID_Gorod points to, so the datasets behind such
    // fields are opened before the persons.
    fx.dm()->qGorod->open();
    fx.dm()->qStreetAll->open();
    TFrameM *frame = fx.hostFrame(fx.dm()->qFiz);
    // Seven columns, so that "Дом" and "Квартира" fall beyond the limit of five and must be absent
    // from the text.
    frame->_g->setColumns({{"Name", 40, "Фамилия Имя Отчество", false},
                           {"DR", 10, "Дата~рождения", false},
                           {"Pasp_S", 5, "Паспорт:~серия", false},
                           {"Pasp_N", 6, "Паспорт:~номер", false},
                           {"lGorod", 20, "Город", false},
                           {"Dom", 5, "Дом", false},
                           {"Kv", 10, "Квартира", false}});
    fx.dm()->qFiz->open();
    // addCities() has brought a person of its own, so the new one is searched for.
    QVERIFY(fx.dm()->qFiz->locate("id", 5));

    // A title's "~" breaks it in the grid and reads as a space in the message.
    QCOMPARE(frame->RecordText(), QStringLiteral("\r***\rФамилия Имя Отчество: СИДОРОВ ПЁТР\r"
                                                 "Дата рождения: 17.05.1980\rПаспорт: серия: 4501\r"
                                                 "Паспорт: номер: 123456\rГород: ТВЕРЬ\r***\r"));
}

void TestTFrameM::leavingTransferMode_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("F5 re-reads the list") << int(Qt::Key_F5);
}

void TestTFrameM::leavingTransferMode()
{
    QFETCH(int, key);
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    // A hint that the host might have put there; entering the mode overwrites it, and leaving
    // blanks the panel instead of restoring it.
    frame->_sb->setText(3, "Быстрая клавиша: F1");
    fx.dm()->qGorod->open();
    // Enters the mode directly with an id and a record text, without the questions that the button
    // asks.
    frame->StartTransfer("3", "\r***\rГород: КЛИН\r***\r");
    QCOMPARE(frame->_g->color(), QColor(255, 0, 0));
    QCOMPARE(frame->_g->fontColor(), QColor(255, 255, 255));
    // Looks at the painted cell, since the colour properties alone would not show that the text is
    // really drawn in white.
    QVERIFY(pixelsOf(frame, 1, Qt::white) > 10);
    QCOMPARE(pixelsOf(frame, 1, Qt::black), 0);
    QCOMPARE(frame->_sb->text(3), QStringLiteral("Для выхода из данного режима, нажмите Esc."));
    // The list still stands on КЛИН, the source itself; the move to the next record is what
    // enables the button.
    QVERIFY(!frame->_UpdateID->isEnabled());
    fx.dm()->qGorod->next();
    QVERIFY(frame->_UpdateID->isEnabled());

    QTest::keyClick(frame->_g, Qt::Key(key));

    QVERIFY(!frame->transferMode());
    QVERIFY(!frame->_UpdateID->isEnabled());
    QVERIFY(!frame->_UpdateID->isHidden());
    // The grid returns to the colour that it has with the focus, as tested in
    // focusColoursGridAndCaption().
    QCOMPARE(frame->_g->color(), QApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(frame->_g->fontColor(), QApplication::palette().color(QPalette::Text));
    QCOMPARE(frame->_sb->text(3), QString());
    // The id outlives the mode, so transferMode() and not sourceId() tells whether a transfer is
    // under way.
    QCOMPARE(frame->sourceId(), QStringLiteral("3"));
    fx.dm()->qGorod->next();
    // Outside the mode a change of row no longer enables the button.
    QVERIFY(!frame->_UpdateID->isEnabled());
}

void TestTFrameM::lockKeyLocksOnlyWithItsButtonShown()
{
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    fx.dm()->qGorod->open();

    QTest::keyClick(frame->_g, Qt::Key_F9);
    // The key is ignored while _nbLock is hidden, unlike the search keys, which work without their
    // button.
    QVERIFY(frame->_g->isEnabled());

    frame->_nbLock->show();
    QTest::keyClick(frame->_g, Qt::Key_F9);
    QVERIFY(!frame->_g->isEnabled());
    QCOMPARE(frame->_g->color(), QApplication::palette().color(QPalette::Button));
    QTest::keyClick(frame->_g, Qt::Key_F9); // a locked grid takes no keys
    QVERIFY(!frame->_g->isEnabled());

    // A disabled widget receives no keys, so the button is the way back.
    frame->_nbLock->click();
    QVERIFY(frame->_g->isEnabled());
    QCOMPARE(frame->_g->color(), QApplication::palette().color(QPalette::Base));
}

void TestTFrameM::focusColoursGridAndCaption()
{
    BrowseFixture fx;
    fx.addCities();
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    auto *elsewhere = new QLineEdit(fx.host());
    fx.host()->layout()->addWidget(elsewhere);
    fx.host()->show();
    QApplication::setActiveWindow(fx.host());
    // Focus events reach the widgets only while the window is active, so the test waits for that.
    QVERIFY(QTest::qWaitForWindowActive(fx.host()));
    const QPalette system = QApplication::palette();

    // Moves the focus away first, so that the grid really receives it on the next line.
    elsewhere->setFocus(Qt::TabFocusReason);
    frame->_g->setFocus(Qt::TabFocusReason);
    QCOMPARE(frame->_g->color(), system.color(QPalette::ToolTipBase));
    QCOMPARE(frame->gbMain->captionColor(), QColor(0, 0, 255));
    QVERIFY(frame->gbMain->captionBold());

    elsewhere->setFocus(Qt::TabFocusReason);
    // Losing the focus restores the ordinary background, caption colour and weight.
    QCOMPARE(frame->_g->color(), system.color(QPalette::Base));
    QCOMPARE(frame->gbMain->captionColor(), system.color(QPalette::WindowText));
    QVERIFY(!frame->gbMain->captionBold());
}

void TestTFrameM::shiftQShowsSqlTextAfterFilter()
{
    BrowseFixture fx;
    TFrameM *frame = fx.hostFrame(fx.dm()->qGorod);
    fx.dm()->qGorod->open();
    QStringList seen;
    // Replaces the filter's own action, so the test records the call and no filter window comes
    // up.
    frame->_Navigator->setOnClick(frame->_nbFilter, [&](QObject *) { seen << "filter"; });
    Modals::answerEveryBox(QMessageBox::Ok);

    QTest::keyClick(frame->_g, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);

    // The filter command runs once, and the box with the query text is the only box.
    QCOMPARE(seen, QStringList{"filter"});
    const Boxes boxes = Modals::boxes();
    QCOMPARE(boxes.size(), 1);
    // The lines of the query are joined with line feeds and otherwise left alone, down to the
    // blank after the asterisk.
    QCOMPARE(boxes[0].text, QStringLiteral("Select * \nFrom Gorod\nOrder By Name"));
}

VELMAR_TEST_MAIN(TestTFrameM)
#include "tst_TFrameM.moc"
