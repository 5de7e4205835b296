/*
 * Drives the sale, return and markdown dialogs through the keyboard and checks what they propose,
 * ask and save. A test registers a step, opens the record, and the step types into the shown
 * dialog, presses Shift+Enter and notes the state; the comparisons follow once OpenRecord has
 * returned. Message boxes are answered by Modals, with the texts gathered in the fixture's
 * journal, so the journal tells which questions came and in what order. The fixture is rebuilt for
 * every data row, and the answers must be set before the dialog opens.
 */
#include "GoodsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "Dataset.h"
#include "Field.h"
#include "TDMSprav.h"
#include "TfDMovement.h"
#include "TwwDBDateTimePicker.h"
#include "ProgramClock.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

// The texts a box is expected to show, compared in full with the journal, line break included.
const QString quantity = QStringLiteral("Неправильно введено количество!\nСохранить?");
const QString price = QStringLiteral("Неправильно введена цена!\nСохранить?");
const QString markdown = QStringLiteral("Неправильно введена сумма уценки!\nСохранить?");
// The journal entry expected after a successful save; in the lists below it comes last, after any
// questions.
const QString saved = QStringLiteral("сохранено");

QString required(const QString &caption)
{
    return QStringLiteral("Не указано обязательное значение:\n") + caption;
}

// A value beyond what the database keeps, refused as the save writes it back.
QString outOfRange(const QString &caption, bool money)
{
    // Money and piece counts have different limits: counts end at the 32-bit bounds, so 2147483648
    // is the first one refused, while 1000000000 is a valid count but too much as money.
    return QStringLiteral("Проверьте полноту и правильность введенных данных!\n***\n") + caption
         + (money ? QStringLiteral(": Значение вне допустимых пределов (от -999999999,99 до 999999999,99)")
                  : QStringLiteral(": Значение вне допустимых пределов (от -2147483648 до 2147483647)"));
}

// The table behind each dialog and the columns a test reads back, joined by "|".
QString savedRowSql(const QString &dialog)
{
    // Only the markdown has a Minus column, and it comes first: "90.0|2|90.0" reads as Minus, Kol,
    // Cena.
    if (dialog == QLatin1String("fDUcenka"))
        return QStringLiteral("SELECT Minus || '|' || Kol || '|' || Cena FROM DUcenka WHERE ID=");
    // Any name other than the sale's ends up at DVozvrat here, so a further dialog needs a branch
    // of its own. In the joined text Kol shows as an integer and Cena with its decimal point, as
    // in "2|90.0".
    const QString table = dialog == QLatin1String("fDProdano") ? QStringLiteral("DProdano") : QStringLiteral("DVozvrat");
    return QStringLiteral("SELECT Kol || '|' || Cena FROM ") + table + QStringLiteral(" WHERE ID=");
}

// Drops the leading f: fDProdano becomes DProdano.
QString tableOf(const QString &dialog)
{
    return dialog.mid(1);
}

// Replaces a control's text as the user does: into it, all selected, typed over.
void retype(QWidget *control, const QString &text)
{
    control->setFocus(Qt::TabFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
    // Delete clears the selection before anything is typed. Without it an empty text would send no
    // keys and leave the old value in place, and "Cena=" could not empty the price.
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

// "Kol=3" types 3 into the control Kol; "Cena=" empties Cena.
void enter(QWidget *dialog, const QStringList &entries)
{
    // Entries are typed in list order, so the focus ends in the last control named, and that is
    // where the save keys will go.
    for (const QString &entry : entries) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        auto *control = dialog->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        // Takes everything after the first equals sign; nothing there means an empty text.
        retype(control, entry.section(QLatin1Char('='), 1));
    }
}

// Sends the keys to whichever control has the focus, as a key press would go. It therefore has to
// run inside the step, while the dialog is shown and one of its controls is focused.
void saveByKeys()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
}

// Asks the dialog, not the application, for its focus widget: a window remembers the child that
// was last given the focus even while it is not the active window.
QString focusedName(const QWidget *dialog)
{
    const QWidget *focused = dialog->focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace

// QTest pairs a test with the _data function of the same name and runs init and cleanup around
// every row, so a saved movement never reaches the next row.
class tst_MovementDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void newMovementIsProposed_data();
    void newMovementIsProposed();
    void newMovementQuestions_data();
    void newMovementQuestions();
    void editedMovementSavesWithoutQuestions_data();
    void editedMovementSavesWithoutQuestions();

private:
    TfDMovement *dialog(const QString &name) const;
    QString open(TfDMovement *movement, bool isNew, const std::function<void()> &step);

    // Owns the test's database and journal. It lives from init to cleanup, and Modals holds the
    // address of its journal meanwhile.
    std::unique_ptr<GoodsFixture> f;
};

// Midnight: the dialog's date and the test's today are the same day.
void tst_MovementDialogs::initTestCase()
{
    ProgramClock::setFixed(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

// The fixed clock is static state, so it is handed back once the last test is done.
void tst_MovementDialogs::cleanupTestCase()
{
    ProgramClock::reset();
}

// The order matters: the fixture has to exist before the address of its journal is passed on. Ok
// is the answer for boxes that get no answer of their own, such as the notice of a missing
// required value.
void tst_MovementDialogs::init()
{
    f = std::make_unique<GoodsFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
}

void tst_MovementDialogs::cleanup()
{
    f.reset();
}

// Finds the dialog by its component name and passes on a plain pointer; the tests do not own it
// and never delete it.
TfDMovement *tst_MovementDialogs::dialog(const QString &name) const
{
    return ApplicationComponents::find<TfDMovement>(name);
}

// The step has to be registered first, because it runs while OpenRecord is still at work. The
// result is the ID of the saved record, or empty when nothing was saved.
QString tst_MovementDialogs::open(TfDMovement *movement, bool isNew, const std::function<void()> &step)
{
    Modals::whenShown(movement, step);
    return movement->OpenRecord(isNew, true);
}

void tst_MovementDialogs::newMovementIsProposed_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("article");
    // QVariant rather than a number, so that a row can expect no value at all. An article with
    // nothing in store proposes 0, whereas a card without goods leaves both fields empty.
    QTest::addColumn<QVariant>("kol");
    QTest::addColumn<QVariant>("cena");

    QTest::newRow("sale: the stock at the current price") << "fDProdano" << 1 << 1 << QVariant(2) << QVariant(90.0);
    QTest::newRow("return: the stock at the current price") << "fDVozvrat" << 1 << 1 << QVariant(2) << QVariant(90.0);
    QTest::newRow("markdown: the stock at the current price") << "fDUcenka" << 1 << 1 << QVariant(2) << QVariant(90.0);
    // Article 4 has 3 pieces, at 100.10 less 0.05 less 0.02, which is 100.03.
    QTest::newRow("markdown: a price marked down twice") << "fDUcenka" << 1 << 4 << QVariant(3) << QVariant(100.03);
    QTest::newRow("sale: nothing in store") << "fDProdano" << 1 << 5 << QVariant(0) << QVariant(50.0);
    QTest::newRow("sale: a card without goods, nothing to copy") << "fDProdano" << 3 << 0 << QVariant() << QVariant();
}

// Today's date, selected, so that typing replaces it; Minus and NomAkt stay empty.
void tst_MovementDialogs::newMovementIsProposed()
{
    QFETCH(QString, dialog);
    QFETCH(int, card);
    QFETCH(int, article);
    QFETCH(QVariant, kol);
    QFETCH(QVariant, cena);
    f->showCard(card);
    f->showArticle(article);
    // The fetched string hides the method of the same name, hence this->.
    TfDMovement *movement = this->dialog(dialog);

    // Filled by the step and compared after open. A failing QCOMPARE leaves only the function it
    // stands in, so inside the lambda it would not end the test.
    QString caption, selected, focused;
    QVariant shownKol, shownCena, date, other;
    open(movement, true, [&] {
        caption = movement->windowTitle();
        const Dataset *row = movement->editedDataSet();
        shownKol = row->fieldByName(QStringLiteral("Kol"))->value();
        shownCena = row->fieldByName(QStringLiteral("Cena"))->value();
        date = row->fieldByName(QStringLiteral("DateZ"))->value();
        // The field that must stay empty depends on the dialog: Minus where the row has one,
        // otherwise NomAkt.
        const Field *empty = row->findField(QStringLiteral("Minus")) ? row->findField(QStringLiteral("Minus"))
                                                                     : row->findField(QStringLiteral("NomAkt"));
        other = empty ? empty->value() : QVariant();
        selected = movement->DateZ->selectedText();
        focused = focusedName(movement);
    });

    QVERIFY(caption.endsWith(QStringLiteral(" [Новый]")));
    QCOMPARE(shownKol, kol);
    QCOMPARE(shownCena, cena);
    QCOMPARE(date, QVariant(ProgramClock::today()));
    QVERIFY(other.isNull());
    QCOMPARE(selected, ProgramClock::today().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(focused, QStringLiteral("DateZ"));
    // Proposing a movement shows no box and saves nothing.
    QVERIFY(f->journal.isEmpty());
}

void tst_MovementDialogs::newMovementQuestions_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("article");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("answers"); // Y or N for each question, in turn
    // The whole journal in order: questions, refusals and, after a save, the closing entry.
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("focus");   // where the focus stays when nothing is saved
    QTest::addColumn<QString>("row");     // what is saved

    const QString sale = QStringLiteral("fDProdano");
    const QString ret = QStringLiteral("fDVozvrat");
    const QString mark = QStringLiteral("fDUcenka");
    // Stands for no answers, no focus to check and no saved row. An empty row column also tells
    // the test that the dialog must stay open.
    const QString none;

    // Article 1 has 2 pieces at 90, so the proposal goes through unasked.
    QTest::newRow("sale of the whole stock at the price") << sale << 1 << QStringList() << none << QStringList{saved}
                                                          << none << "2|90.0";
    QTest::newRow("sale of one piece more, No") << sale << 1 << QStringList{"Kol=3"} << "N" << QStringList{quantity}
                                                << "Kol" << none;
    // One kopeck either way is a different price: 89,99 and 90,01 both raise the question.
    QTest::newRow("sale a kopeck below the price, No") << sale << 1 << QStringList{"Cena=89,99"} << "N"
                                                       << QStringList{price} << "Cena" << none;
    QTest::newRow("sale a kopeck above the price, No") << sale << 1 << QStringList{"Cena=90,01"} << "N"
                                                       << QStringList{price} << "Cena" << none;
    QTest::newRow("sale, Yes to both: saved as entered")
        << sale << 1 << QStringList{"Kol=3", "Cena=89,99"} << "YY" << QStringList{quantity, price, saved} << none
        << "3|89.99";
    // The questions come one after another, and a No to any of them stops the save; the earlier
    // Yes stores nothing by itself.
    QTest::newRow("sale, No to the second") << sale << 1 << QStringList{"Kol=3", "Cena=95"} << "YN"
                                            << QStringList{quantity, price} << "Cena" << none;
    // Only more pieces than the stock raise the question for a sale, so 0 and, in the next row, -1
    // are saved as typed.
    QTest::newRow("sale of no pieces") << sale << 1 << QStringList{"Kol=0"} << none << QStringList{saved} << none
                                       << "0|90.0";
    QTest::newRow("sale of minus one piece") << sale << 1 << QStringList{"Kol=-1"} << none << QStringList{saved}
                                             << none << "-1|90.0";
    // The current price is the result of subtractions and may differ from the typed 100,03 in its
    // last binary digits. Compared in kopecks both are 10003, so no question follows.
    QTest::newRow("100,03 is 100,10 marked down by 0,05 and 0,02")
        << sale << 4 << QStringList{"Cena=100,03"} << none << QStringList{saved} << none << "3|100.03";
    // 90,004 rounds to 9000 kopecks, equal to the current price, and is stored as 90.0.
    QTest::newRow("a third decimal goes to whole kopecks") << sale << 1 << QStringList{"Cena=90,004"} << none
                                                           << QStringList{saved} << none << "2|90.0";
    QTest::newRow("nothing in store, as proposed") << sale << 5 << QStringList() << none << QStringList{saved} << none
                                                   << "0|50.0";
    QTest::newRow("nothing in store, one piece, Yes") << sale << 5 << QStringList{"Kol=1"} << "Y"
                                                      << QStringList{quantity, saved} << none << "1|50.0";
    // Yes to the price question does not let an empty price through: the required value is still
    // checked afterwards, and the focus stays on Cena.
    QTest::newRow("empty price: the price question before the required field")
        << sale << 1 << QStringList{"Cena="} << "Y"
        << QStringList{price, required(QStringLiteral("Продажная\nцена за единицу *"))} << "Cena" << none;

    // One above the 32-bit maximum of 2147483647. The only message is the refusal, though the
    // number also exceeds the stock of 2.
    QTest::newRow("sale of 2 147 483 648 pieces: refused before the stock question")
        << sale << 1 << QStringList{"Kol=2147483648"} << none << QStringList{outOfRange(QStringLiteral("Количество"), false)}
        << "Kol" << none;
    QTest::newRow("sale at 10^20 roubles: refused before the price question")
        << sale << 1 << QStringList{"Cena=100000000000000000000"} << none
        << QStringList{outOfRange(QStringLiteral("Продажная цена за единицу"), true)} << "Cena" << none;

    QTest::newRow("return of the whole stock at the price") << ret << 1 << QStringList() << none << QStringList{saved}
                                                            << none << "2|90.0";
    QTest::newRow("return of one piece more, No") << ret << 1 << QStringList{"Kol=3"} << "N" << QStringList{quantity}
                                                  << "Kol" << none;
    QTest::newRow("return at another price, No") << ret << 1 << QStringList{"Cena=80"} << "N" << QStringList{price}
                                                 << "Cena" << none;
    QTest::newRow("return of minus two pieces") << ret << 1 << QStringList{"Kol=-2"} << none << QStringList{saved}
                                                << none << "-2|90.0";

    // 90 less 90 leaves exactly zero, which is allowed; a kopeck more, in the next row, is not.
    // Cena keeps the price before the markdown.
    QTest::newRow("markdown down to zero") << mark << 1 << QStringList{"Minus=90"} << none << QStringList{saved}
                                           << none << "90.0|2|90.0";
    QTest::newRow("markdown a kopeck below zero, No") << mark << 1 << QStringList{"Minus=90,01"} << "N"
                                                      << QStringList{markdown} << "Minus" << none;
    // A markdown must cover the whole stock, so 1 and 3 both depart from the 2 in store. For a
    // sale, fewer pieces pass.
    QTest::newRow("markdown of fewer pieces than in store, No")
        << mark << 1 << QStringList{"Minus=10", "Kol=1"} << "N" << QStringList{quantity} << "Kol" << none;
    QTest::newRow("markdown of more pieces than in store, No")
        << mark << 1 << QStringList{"Minus=10", "Kol=3"} << "N" << QStringList{quantity} << "Kol" << none;
    QTest::newRow("markdown at another price, No") << mark << 1 << QStringList{"Minus=10", "Cena=91"} << "N"
                                                   << QStringList{price} << "Cena" << none;
    // A markdown of 0, or of -5 in the next row, leaves the price at or above zero and so raises
    // no question.
    QTest::newRow("markdown of nothing") << mark << 1 << QStringList{"Minus=0"} << none << QStringList{saved} << none
                                         << "0.0|2|90.0";
    QTest::newRow("markdown upwards") << mark << 1 << QStringList{"Minus=-5"} << none << QStringList{saved} << none
                                      << "-5.0|2|90.0";
    // Fixes the order of the questions: markdown, quantity, price. 91 less 95 is below zero, 1 is
    // not 2, and 91 is not 90.
    QTest::newRow("markdown, Yes to all three: saved as entered")
        << mark << 1 << QStringList{"Minus=95", "Kol=1", "Cena=91"} << "YYY"
        << QStringList{markdown, quantity, price, saved} << none << "95.0|1|91.0";
    QTest::newRow("markdown of a milliard: refused before the markdown question")
        << mark << 1 << QStringList{"Minus=1000000000"} << none
        << QStringList{outOfRange(QStringLiteral("Сумма уценки (разница в цене)"), true)} << "Minus" << none;
    QTest::newRow("markdown of the whole 100,03") << mark << 4 << QStringList{"Minus=100,03"} << none
                                                  << QStringList{saved} << none << "100.03|3|100.03";
    // Minus is not proposed, so saving at once meets the required value. No markdown question
    // comes first here, unlike the price question for an empty Cena.
    QTest::newRow("markdown left empty: no question, the required field")
        << mark << 1 << QStringList() << none << QStringList{required(QStringLiteral("Сумма уценки\n(разница в цене) *"))}
        << "Minus" << none;
}

// Saving a new movement by Shift+Enter asks about each departure from the stock in
// turn; No keeps the dialog open with the focus on the entry concerned.
void tst_MovementDialogs::newMovementQuestions()
{
    QFETCH(QString, dialog);
    QFETCH(int, article);
    QFETCH(QStringList, typed);
    QFETCH(QString, answers);
    QFETCH(QStringList, told);
    QFETCH(QString, focus);
    QFETCH(QString, row);
    f->showArticle(article);
    // Queued before the dialog opens, since the boxes appear while open is still running and take
    // the answers in this order.
    for (const QChar answer : answers)
        Modals::answerBox(answer == QLatin1Char('Y') ? QMessageBox::Yes : QMessageBox::No);
    TfDMovement *movement = this->dialog(dialog);

    bool stayedOpen = false;
    QString focused;
    const QString savedId = open(movement, true, [&] {
        enter(movement, typed);
        saveByKeys();
        // Read within the step, straight after the keys: visible means the save was refused or
        // answered with No.
        stayedOpen = movement->isVisible();
        focused = focusedName(movement);
    });

    // Comparing the complete list catches a question too many as well as one missing or out of
    // order.
    QCOMPARE(f->journal, told);
    QCOMPARE(stayedOpen, row.isEmpty());
    if (stayedOpen) {
        QCOMPARE(focused, focus);
        QVERIFY(savedId.isEmpty());
        return;
    }
    // The row is read back from the database by the returned ID, so this checks what was stored
    // and not what the dialog shows.
    QCOMPARE(f->db.scalar(savedRowSql(dialog) + savedId).toString(), row);
    // True only if rounding to two decimals changes nothing; a stored 90.004 would give 0.
    const QString wholeKopecks = QStringLiteral("SELECT Cena = round(Cena, 2) FROM %1 WHERE ID=%2");
    QVERIFY(f->db.scalar(wholeKopecks.arg(tableOf(dialog), savedId)).toBool());
}

void tst_MovementDialogs::editedMovementSavesWithoutQuestions_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("row");

    // Article 1 has 2 pieces at 90, so the same entries in a new sale would raise both the
    // quantity and the price question.
    QTest::newRow("sale") << "fDProdano" << QStringList{"Kol=99", "Cena=1"} << "99|1.0";
    QTest::newRow("return") << "fDVozvrat" << QStringList{"Kol=99", "Cena=1"} << "99|1.0";
    QTest::newRow("markdown") << "fDUcenka" << QStringList{"Minus=500", "Kol=99", "Cena=1"} << "500.0|99|1.0";
}

// Article 1's own movements, changed beyond its stock and price.
void tst_MovementDialogs::editedMovementSavesWithoutQuestions()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, typed);
    QFETCH(QString, row);
    TfDMovement *movement = this->dialog(dialog);

    QString caption;
    // False opens the existing record. No answers are queued: a question would land in the journal
    // and fail the comparison below.
    const QString savedId = open(movement, false, [&] {
        caption = movement->windowTitle();
        enter(movement, typed);
        saveByKeys();
    });

    QVERIFY(caption.endsWith(QStringLiteral(" [Изменение]")));
    QCOMPARE(f->journal, QStringList{saved});
    // The ID stays 1, so the save changed the existing movement and did not add another.
    QCOMPARE(savedId, QStringLiteral("1"));
    QCOMPARE(f->db.scalar(savedRowSql(dialog) + savedId).toString(), row);
}

VELMAR_TEST_MAIN(tst_MovementDialogs)
#include "tst_MovementDialogs.moc"
