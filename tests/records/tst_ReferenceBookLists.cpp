/*
 * Drives the reference-book list windows by keyboard and checks both what the user is told and
 * what the database then holds. Each test goes through inList, which registers a step and then
 * blocks in exec, so the step runs while the list is on screen and hands its findings back through
 * captured locals. A step that opens a second dialog registers another callback inside the first,
 * before pressing the key. The fixture f is shared state: it carries the modules, the database and
 * the journal of messages, and init has to build it before a test touches any of them.
 */
#include "Modals.h"
#include "VelmarTestMain.h"
#include "ReferenceBooksFixture.h"

#include "Dataset.h"
#include "Field.h"
#include "Keyboard.h"
#include "TDMSprav.h"
#include "TFormM.h"
#include "TFrameM.h"
#include "TfAdress.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TwwDBEdit.h"

#include <QPushButton>

#include <memory>

// The list windows of the reference books: each creates through its own dialog into its
// own book, a city in use cannot be deleted, the persons list edits through fFiz.
class tst_ReferenceBookLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newEntryLandsInItsBook_data();
    void newEntryLandsInItsBook();
    void cityInUseIsNotDeleted_data();
    void cityInUseIsNotDeleted();
    void personsListEditsThroughPersonDialog();

private:
    // Runs step in the list window of that name, shown modally as the main menu does.
    void inList(const QString &window, const std::function<void(QDialog *)> &step);
    static void pressInGrid(TFrameM *frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<ReferenceBooksFixture> f;
};

void tst_ReferenceBookLists::init()
{
    // The fixture comes first, because the journal registered below is a member of it.
    f = std::make_unique<ReferenceBooksFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
}

void tst_ReferenceBookLists::cleanup()
{
    f.reset();
}

void tst_ReferenceBookLists::inList(const QString &window, const std::function<void(QDialog *)> &step)
{
    auto *list = ApplicationComponents::find<QDialog>(window);
    QVERIFY(list);
    // Registered before exec, which does not return until the list has closed.
    Modals::whenShown(list, [list, step] { step(list); });
    list->exec();
}

void tst_ReferenceBookLists::pressInGrid(TFrameM *frame, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keyboard::press is given no target widget, so the grid must hold the focus for the key to
    // reach it.
    frame->_g->setFocus();
    Keyboard::press(key, modifiers);
}

void tst_ReferenceBookLists::newEntryLandsInItsBook_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    // A query that must count exactly one row. It names both the text and the expected id, so an
    // entry that lands in another book or under another id counts 0 and fails.
    QTest::addColumn<QString>("saved");

    QTest::newRow("city") << "fAdress" << "FrameM1" << "fGorod" << "Город [Новый]"
                          << "SELECT count(*) FROM Gorod WHERE Name = 'ТАРА' AND id = 4";
    // Id_Gorod = 1 matches the city the test locates before opening the window; change one and the
    // other has to follow.
    QTest::newRow("street of the current city")
        << "fAdress" << "FrameM2" << "fStreet" << "Улица [Новый]"
        << "SELECT count(*) FROM Street WHERE Name = 'ТАРА' AND ID = 4 AND Id_Gorod = 1";
    QTest::newRow("passport authority") << "fKemList" << "FrameM1" << "fKem" << "Кем выдан паспорт [Новый]"
                                        << "SELECT count(*) FROM Kem WHERE Name = 'ТАРА' AND id = 2";
    QTest::newRow("nomenclature") << "fPredmetList" << "FrameM1" << "fPredmet" << "Номенклатура товаров [Новый]"
                                  << "SELECT count(*) FROM Predmet WHERE Name = 'ТАРА' AND id = 4";
    QTest::newRow("unit") << "fEdIzmList" << "FrameM1" << "fEdIzm" << "Единица измерения [Новый]"
                          << "SELECT count(*) FROM EdIzm WHERE Name = 'ТАРА' AND id = 6";
    QTest::newRow("manufacturer") << "fProizList" << "FrameM1" << "fProiz" << "Изготовитель [Новый]"
                                  << "SELECT count(*) FROM Proiz WHERE Name = 'ТАРА' AND id = 1";
}

// Ctrl+Ins in the list opens the book's dialog for a new record; once saved, the list
// stands on it.
void tst_ReferenceBookLists::newEntryLandsInItsBook()
{
    QFETCH(QString, window);
    QFETCH(QString, frame);
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QString, saved);
    QVERIFY(f->module->qGorod->locate("id", 1));
    auto *recordDialog = ApplicationComponents::find<TFormM>(dialog);
    QVERIFY(recordDialog);

    QString shownCaption, current;
    inList(window, [&](QDialog *list) {
        auto *pane = list->findChild<TFrameM *>(frame);
        // Armed before Ctrl+Ins is pressed, because that key opens the record dialog from within
        // the list's own step.
        Modals::whenShown(recordDialog, [&] {
            shownCaption = recordDialog->windowTitle();
            // Typed in lower case but expected as "ТАРА" in the list and in the store, so the rows
            // also cover the change to upper case. No field is focused here first: the dialog has
            // to open ready for the name.
            Keyboard::type(QStringLiteral("тара"));
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        });
        pressInGrid(pane, Qt::Key_Insert, Qt::ControlModifier);
        // Read after the record dialog is done but while the list is still open: its current
        // record must already be the new one.
        current = pane->dataSet()->fieldByName("Name")->asString();
    });

    QCOMPARE(shownCaption, caption);
    QCOMPARE(current, QStringLiteral("ТАРА"));
    QCOMPARE(f->db.scalar(saved).toInt(), 1);
    QCOMPARE(f->journal, QStringList());
}

void tst_ReferenceBookLists::cityInUseIsNotDeleted_data()
{
    QTest::addColumn<bool>("used");

    QTest::newRow("a person lives there") << true;
    QTest::newRow("nobody lives there") << false;
}

void tst_ReferenceBookLists::cityInUseIsNotDeleted()
{
    QFETCH(bool, used);
    // The added person refers to city 2, the one about to be deleted; without this row nothing is
    // expected to hold the city back.
    if (used)
        f->db.exec("INSERT INTO Fiz (id, Name, ID_Gorod) VALUES (3, 'СИДОРОВ', 2)");
    QVERIFY(f->module->qGorod->locate("id", 2));

    inList("fAdress", [&](QDialog *) {
        // Yes is meant for the confirmation; the refusal that follows when the city is used is
        // left to the Ok set in init.
        Modals::answerBox(QMessageBox::Yes);
        pressInGrid(f->fAdress->FrameM1, Qt::Key_Delete, Qt::ControlModifier);
    });

    QVERIFY(f->journal.value(0).startsWith("Вы действительно хотите удалить запись?\n***\nНаименование: АБАКАН"));
    QCOMPARE(f->db.scalar("SELECT count(*) FROM Gorod WHERE id = 2").toInt(), used ? 1 : 0);
    // value(1) yields an empty string when there was no second message, so the two comparisons
    // below work for both rows: unused gives no refusal prefix and an empty text.
    const QString refusal = f->journal.value(1);
    QCOMPARE(refusal.startsWith("Нельзя удалить запись!\nНа данную запись имеются ссылки.\n***\n"), used);
    QCOMPARE(refusal.isEmpty(), !used);
    if (used)
        QCOMPARE(f->module->qGorod->fieldByName("Name")->asString(), QStringLiteral("АБАКАН"));
}

void tst_ReferenceBookLists::personsListEditsThroughPersonDialog()
{
    QVERIFY(f->module->qFiz->locate("id", 2));

    QString caption, name;
    // Starts as true so that the test fails if the step never gets as far as the close button.
    bool openAfterClose = true;
    inList("fFizList", [&](QDialog *) {
        Modals::whenShown(f->fFiz, [&] {
            caption = f->fFiz->windowTitle();
            name = f->fFiz->wwDBEdit1->text();
        });
        pressInGrid(f->fFizList->FrameM1, Qt::Key_Return);
        QTest::mouseClick(f->fFizList->bClose, Qt::LeftButton);
        // Taken inside the step, straight after the click, so it shows the effect of bClose and
        // not of exec having ended.
        openAfterClose = f->fFizList->isVisible();
    });

    QCOMPARE(caption, QStringLiteral("Физическое лицо [Изменение]"));
    QCOMPARE(name, QStringLiteral("ПЕТРОВА АННА СЕРГЕЕВНА"));
    QVERIFY(!openAfterClose);
}

VELMAR_TEST_MAIN(tst_ReferenceBookLists)
#include "tst_ReferenceBookLists.moc"
