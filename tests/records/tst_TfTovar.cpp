/*
 * Edits and adds articles in the goods dialog by keyboard and checks the dialog, the journal, the
 * datasets and the database. open queues a step and runs the dialog; inside the step, retype and
 * type fill the controls and saveByKeys tries to save. Values seen in the dialog go into locals
 * and are compared after it has closed. The fixture is built anew for each data row, so the
 * expected ids hold in any order.
 */
#include "GoodsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "ApplicationComponents.h"
#include "Dataset.h"
#include "Field.h"
#include "TDMSprav.h"
#include "TFormM.h"
#include "TfTovar.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The journal entry a successful save leaves. Comparing the whole journal with this one entry also
// shows that no message came along with it.
const QString saved = QStringLiteral("сохранено");

// Types into the focused control one character at a time (QTest::keyClicks aborts on
// Cyrillic letters).
void type(const QString &text)
{
    for (const QChar character : text) {
        // The focus is asked for again at each character, so the text follows it if a key moves
        // it.
        QWidget *target = QApplication::focusWidget();
        // The character travels in the text argument, so Key_unknown is enough and no key code for
        // a Cyrillic letter is needed.
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Clears the control before typing, so an empty text leaves it empty; the refused save relies on
// that. type writes to whatever has the focus, so the control must accept it here.
void retype(QWidget *control, const QString &text)
{
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    type(text);
}

void saveByKeys()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
}

} // namespace

class tst_TfTovar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newArticleBelongsToCurrentCard_data();
    void newArticleBelongsToCurrentCard();
    void movementsReadAgainAfterSave_data();
    void movementsReadAgainAfterSave();
    void namesNotInTheirLists_data();
    void namesNotInTheirLists();

private:
    QString open(bool isNew, const std::function<void()> &step);

    std::unique_ptr<GoodsFixture> f;
};

// A new article takes 3 pieces, 12,5 % and the unit ПАРА from the constants.
void tst_TfTovar::init()
{
    f = std::make_unique<GoodsFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
    f->db.exec(QStringLiteral("UPDATE Const SET Tovar_Kol1=3, Tovar_Procent=12.5, Tovar_Id_EdIzm=2"));
    // The constants were changed by SQL behind the dataset's back; only reopening makes qConst
    // read them.
    f->module->qConst->close();
    f->module->qConst->open();
}

void tst_TfTovar::cleanup()
{
    f.reset();
}

QString tst_TfTovar::open(bool isNew, const std::function<void()> &step)
{
    Modals::whenShown(f->fTovar, step);
    return f->fTovar->OpenRecord(isNew, true);
}

void tst_TfTovar::newArticleBelongsToCurrentCard_data()
{
    QTest::addColumn<int>("card");

    // Card 3 has no article whose card could be copied, so the number must come from the card
    // itself.
    QTest::newRow("a card with goods") << 1;
    QTest::newRow("a card without goods") << 3;
}

void tst_TfTovar::newArticleBelongsToCurrentCard()
{
    QFETCH(int, card);
    f->showCard(card);

    QString caption, unit, pieces;
    const QString savedId = open(true, [&] {
        caption = f->fTovar->windowTitle();
        unit = f->fTovar->EdIzm->text();
        pieces = f->fTovar->wwDBSpinEdit1->text();
        // No control is focused first: the dialog has to open on the nomenclature combo, or ВАЗА
        // would not end up as Id_Predmet 2.
        type(QStringLiteral("ВАЗА"));
        retype(f->fTovar->wwDBSpinEdit2, QStringLiteral("250,50"));
        saveByKeys();
    });

    QCOMPARE(caption, QStringLiteral("Товар [Новый]"));
    QCOMPARE(unit, QStringLiteral("ПАРА"));
    QCOMPARE(pieces, QStringLiteral("3"));
    QCOMPARE(f->journal, QStringList{saved});
    QCOMPARE(savedId, QStringLiteral("6"));
    // The columns are joined into one string to be compared at once; a NULL in one of them would
    // make the whole result NULL. For card 1 it reads 1|2|2|3|250.5|12.5: ВАЗА, ПАРА, 3 pieces,
    // the typed 250,50 and the 12,5 % from the constants.
    const QString row = QStringLiteral(
        "SELECT Id_Card || '|' || Id_Predmet || '|' || ID_EdIzm || '|' || Kol1 || '|' || Cena1 || '|' || Procent"
        " FROM Tovar WHERE Id=6");
    QCOMPARE(f->db.scalar(row).toString(), QStringLiteral("%1|2|2|3|250.5|12.5").arg(card));
    // The goods stand on the new article, its (no) movements below.
    QCOMPARE(f->module->qTovarTek->fieldByName(QStringLiteral("Id"))->asInteger(), 6);
    // isActive is asked as well, so that a dataset left closed does not pass for an empty one.
    for (const Dataset *movements : {f->module->qDProdano, f->module->qDVozvrat, f->module->qDUcenka})
        QVERIFY(movements->isActive() && movements->isEmpty());
}

void tst_TfTovar::movementsReadAgainAfterSave_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("saved") << "7" << QStringList{saved};
    QTest::newRow("refused: a required field empty")
        << "" << QStringList{QStringLiteral("Не указано обязательное значение:\nКоличество\nпри поступлении *")};
}

// Article 1 is edited while a sale of it is recorded elsewhere: the sales tab shows
// it after Save, whether the article was saved or not.
void tst_TfTovar::movementsReadAgainAfterSave()
{
    QFETCH(QString, quantity);
    QFETCH(QStringList, told);
    QCOMPARE(f->module->qDProdano->recordCount(), 1);

    int salesShown = 0;
    open(false, [&] {
        // Written past qDProdano while the dialog is open, so the dataset still counts one sale
        // until it is read again.
        f->db.exec(QStringLiteral("INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (10, 1, 45090, 1, 90)"));
        retype(f->fTovar->wwDBSpinEdit1, quantity);
        saveByKeys();
        // Counted inside the step, right after the save attempt, so closing the dialog cannot be
        // what refreshed the sales.
        salesShown = f->module->qDProdano->recordCount();
    });

    QCOMPARE(f->journal, told);
    QCOMPARE(salesShown, 2);
}

void tst_TfTovar::namesNotInTheirLists_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // in the reference dialog: save, cancel, or none opens
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("focus");

    QTest::newRow("a new nomenclature item, saved") << "Predmet" << "ЛАМПА" << "save" << "ЛАМПА" << QVariant(4)
                                                    << "Opis";
    QTest::newRow("a new nomenclature item, cancelled") << "Predmet" << "ЛАМПА" << "cancel" << "ЧАСЫ" << QVariant(3)
                                                        << "Predmet";
    QTest::newRow("a new manufacturer, saved") << "Proiz" << "ЗАРЯ" << "save" << "ЗАРЯ" << QVariant(1) << "EdIzm";
    QTest::newRow("a unit not in the list, refused") << "EdIzm" << "ЯЩИК" << "none" << "ШТ" << QVariant(1) << "EdIzm";
}

// Article 1 (ЧАСЫ, no manufacturer, ШТ) edited; the name is typed and the combo left.
void tst_TfTovar::namesNotInTheirLists()
{
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QVariant, key);
    QFETCH(QString, focus);
    // The combo's name leads to its reference dialog: Predmet gives fPredmet. Where none is found
    // no step is queued, and referenceOpened stays false as the answer none expects.
    auto *reference = ApplicationComponents::find<TFormM>(QStringLiteral("f") + combo);
    QString preset;
    bool referenceOpened = false;
    if (reference) {
        Modals::whenShown(reference, [&] {
            referenceOpened = true;
            preset = reference->findChild<QLineEdit *>(QStringLiteral("wwDBEdit1"))->text();
            QTest::mouseClick(answer == QLatin1String("save") ? reference->_bOK : reference->_bCancel,
                              Qt::LeftButton);
        });
    }

    auto *lookup = f->fTovar->findChild<TwwDBLookupCombo *>(combo);
    QString shownAfter, focused;
    QVariant keyAfter;
    open(false, [&] {
        retype(lookup, typed);
        QTest::keyClick(lookup, Qt::Key_Tab);
        shownAfter = lookup->text();
        // dataField names the key column behind the combo, which lets one test serve all three
        // combos and check the stored id beside the shown name.
        keyAfter = f->module->qTovar->fieldByName(lookup->dataField())->value();
        focused = f->fTovar->focusWidget() ? f->fTovar->focusWidget()->objectName() : QString();
    });

    QCOMPARE(referenceOpened, answer != QLatin1String("none"));
    if (referenceOpened)
        QCOMPARE(preset, typed);
    QCOMPARE(shownAfter, shown);
    QCOMPARE(keyAfter, key);
    QCOMPARE(focused, focus);
    // The combo's name is also its table's name. Exactly 1 after a save rules out a duplicate; 0
    // otherwise shows that a cancelled or refused name left no row.
    const QString sameNames = QStringLiteral("SELECT count(*) FROM %1 WHERE Name='%2'").arg(combo, typed);
    QCOMPARE(f->db.scalar(sameNames).toInt(), answer == QLatin1String("save") ? 1 : 0);
}

VELMAR_TEST_MAIN(tst_TfTovar)
#include "tst_TfTovar.moc"
