/*
 * Drives data-aware controls with key presses and compares the text shown, the field of the open
 * record and, for money, the stored row. init() builds a new store and puts person 1 into edit
 * state; a test then adds a control, calls showHost() and moves the focus in with focusOn(). Most
 * controls write their field when the focus leaves, so a field is checked after Tab, which lands
 * on the extra edit made by showHost(). cleanup() drops the window before the store, because the
 * controls are bound to the store's datasets.
 */
#include "CalendarPopup.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DateText.h"
#include "Field.h"
#include "Keyboard.h"
#include "LookupDropDown.h"
#include "Modals.h"
#include "RecordFixture.h"
#include "TDBCheckBox.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"
#include "ProgramClock.h"
#include "VelmarTestMain.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QVBoxLayout>

#include <memory>

// Answers a lookup combo's not-in-list event as a test tells it to.
class NotInListAnswer : public QObject
{
    Q_OBJECT

public:
    // The combo reads its answer back through the accept reference, so the flag has to be set
    // before this returns.
    void answer(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue, bool &accept)
    {
        heard = QStringList{sender->objectName(), lookupTable->objectName(), newValue};
        accept = acceptText;
    }

    bool acceptText = true;
    // Sender's name, lookup table's name and new text, in that order; empty as long as no event
    // has come.
    QStringList heard;
};

// The data-aware controls in a window of their own, bound to the persons of a small
// store: what they show, what they let the user type, what they write back and when.
class TestDataAwareControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void editWritesTypedTextWhenLeft();
    void pictureLetsThroughOnlyWhatItsPlacesHold_data();
    void pictureLetsThroughOnlyWhatItsPlacesHold();
    void spinEditKeepsTypedNumberWithinBoundsWhenLeft_data();
    void spinEditKeepsTypedNumberWithinBoundsWhenLeft();
    void spinEditArrowsStopAtBounds();
    void decimalSpinEditTakesCommaOrDot_data();
    void decimalSpinEditTakesCommaOrDot();
    void decimalSpinEditShowsFieldWithComma();
    void typedMoneyIsSavedAsShown_data();
    void typedMoneyIsSavedAsShown();
    void typedDatesAreRead_data();
    void typedDatesAreRead();
    void datePickerWritesDateAndShowsItInItsFormat_data();
    void datePickerWritesDateAndShowsItInItsFormat();
    void datePickerRefusesTextThatIsNoDate();
    void calendarChoosesDay();
    void lookupShowsNameOfRecordsKey();
    void typedNameSelectsItsRecordAndMovesLookupTable();
    void matchTextCompletesTypedBeginning();
    void unlistedNameFollowsAcceptFlag_data();
    void unlistedNameFollowsAcceptFlag();
    void emptiedLookupOnLeaving_data();
    void emptiedLookupOnLeaving();
    void dropDownListsColumnsUnderTitlesAndChooses();
    void typingDropsListDownOnMatch();
    void checkBoxWritesOnClick();

private:
    template<class T>
    T *add(T *control, const QString &field);
    void showHost();
    template<class T>
    static T *focusOn(T *control);
    Field *fiz(const char *name) const { return fixture_->qFiz->fieldByName(QLatin1String(name)); }

    // A one-row table of a price, its field of the given type, the controls' data.
    std::unique_ptr<Dataset> openPrices(FieldType type);

    // Declared before host_, so the window goes first by member order as well, should cleanup()
    // not have run.
    std::unique_ptr<RecordFixture> fixture_;
    std::unique_ptr<QWidget> host_;
    // Owned by host_, like other_, and so valid just from init() to cleanup().
    DataSource *source_ = nullptr;
    QLineEdit *other_ = nullptr; // where the focus goes on leaving
};

// A date typed without its year takes the year of the program's clock.
void TestDataAwareControls::initTestCase()
{
    // With the year fixed, "15.3" reads as 15.03.2031 on whatever day the test runs.
    ProgramClock::setFixed(QDateTime(QDate(2031, 1, 1), QTime(0, 0)));
}

void TestDataAwareControls::cleanupTestCase()
{
    ProgramClock::reset();
}

void TestDataAwareControls::init()
{
    fixture_ = std::make_unique<RecordFixture>();
    host_ = std::make_unique<QWidget>();
    // Given the window as parent, the layout installs itself there; add() and showHost() rely on
    // host_->layout() not being null.
    new QVBoxLayout(host_.get());
    source_ = new DataSource(host_.get());
    source_->setDataSet(fixture_->qFiz);
    // The query is ordered by name, so person 1 is found by id and not taken to be the first row.
    QVERIFY(fixture_->qFiz->locate("id", 1));
    fixture_->qFiz->edit();
}

void TestDataAwareControls::cleanup()
{
    host_.reset();
    fixture_.reset();
}

// The layout hands the control to the window, which deletes it, so tests pass a bare new. An empty
// field name leaves the control unbound, for tests that look at its text or value alone.
template<class T>
T *TestDataAwareControls::add(T *control, const QString &field)
{
    host_->layout()->addWidget(control);
    if (!field.isEmpty()) {
        control->setDataSource(source_);
        control->setDataField(field);
    }
    return control;
}

// Points source_ at a new table instead of the persons, whose pending edit is cancelled first. The
// column is REAL in either case; whether the control sees a float or money is decided by the field
// added here. The caller owns the dataset and must take it off source_ before it goes, since the
// control lives on until cleanup().
std::unique_ptr<Dataset> TestDataAwareControls::openPrices(FieldType type)
{
    fixture_->qFiz->cancel();
    fixture_->db.exec(QStringLiteral("CREATE TABLE Prices (id INTEGER PRIMARY KEY, Cena REAL)"));
    fixture_->db.exec(QStringLiteral("INSERT INTO Prices VALUES (1, 3500.5)"));
    auto prices = std::make_unique<Dataset>(&fixture_->db.connection());
    prices->setSql({QStringLiteral("Select *"), QStringLiteral("from Prices")});
    prices->addField(QStringLiteral("id"), FieldType::Integer);
    prices->addField(QStringLiteral("Cena"), type);
    prices->open();
    source_->setDataSet(prices.get());
    return prices;
}

// Called after the controls are added, so that other_ comes last in the tab order and Tab from the
// control under test reaches it. The wait is needed because the focus, and with it the typed keys,
// depends on the window being active.
void TestDataAwareControls::showHost()
{
    other_ = new QLineEdit(host_.get());
    host_->layout()->addWidget(other_);
    host_->show();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
}

// Hands the control back so that a test can go on with selectAll(), which makes the typed text
// replace the old value instead of joining it.
template<class T>
T *TestDataAwareControls::focusOn(T *control)
{
    control->setFocus(Qt::TabFocusReason);
    Keyboard::focused();
    return control;
}

void TestDataAwareControls::editWritesTypedTextWhenLeft()
{
    auto *name = add(new TwwDBEdit, "Name");
    name->setUpperCase(true);
    showHost();

    focusOn(name)->selectAll();
    Keyboard::type(QStringLiteral("сидоров"));
    QCOMPARE(name->text(), QStringLiteral("СИДОРОВ"));
    // Typing has changed the edit alone; the record keeps the old name until Tab.
    QCOMPARE(fiz("Name")->asString(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("Name")->asString(), QStringLiteral("СИДОРОВ"));
}

void TestDataAwareControls::pictureLetsThroughOnlyWhatItsPlacesHold_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("six digits") << "######" << "654321" << "654321";
    // A character that does not fit its place is skipped and the entry goes on: after "12" the a
    // is dropped, and 3 and 4 fill the next places.
    QTest::newRow("no letter") << "######" << "12a34" << "1234";
    QTest::newRow("no seventh digit") << "######" << "1234567" << "123456";
    // The hyphen is a literal of the picture, while the letter places turn ab into AB.
    QTest::newRow("letters up, literal kept") << "&&-##" << "ab-12" << "AB-12";
    QTest::newRow("no picture") << "" << "a-1" << "a-1";
}

void TestDataAwareControls::pictureLetsThroughOnlyWhatItsPlacesHold()
{
    QFETCH(QString, picture);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto *number = add(new TwwDBEdit, QString());
    number->setPicture(picture);
    showHost();

    focusOn(number);
    Keyboard::type(typed);

    QCOMPARE(number->text(), shown);
}

void TestDataAwareControls::spinEditKeepsTypedNumberWithinBoundsWhenLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("below") << "0" << QVariant(1);
    QTest::newRow("above") << "150" << QVariant(100);
    QTest::newRow("within") << "55" << QVariant(55);
    // An emptied edit stores null; it is not pulled up to the lower bound as a typed 0 is.
    QTest::newRow("empty") << "" << QVariant();
}

void TestDataAwareControls::spinEditKeepsTypedNumberWithinBoundsWhenLeft()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    auto *flat = add(new TwwDBSpinEdit, "Kv");
    flat->setBounds(1, 100);
    showHost();
    // Shows that the record's value has arrived, so the later checks see a real change.
    QCOMPARE(flat->text(), QStringLiteral("12"));

    focusOn(flat)->selectAll();
    // Deleted by a key of its own, because in the "empty" row nothing is typed and the selected 12
    // would otherwise stay.
    Keyboard::press(Qt::Key_Delete);
    Keyboard::type(typed);
    Keyboard::press(Qt::Key_Tab);

    // Compared as text, so that a null field matches the row's empty QVariant: both give an empty
    // string.
    QCOMPARE(fiz("Kv")->value().toString(), stored.toString());
    QCOMPARE(flat->text(), stored.toString());
}

void TestDataAwareControls::spinEditArrowsStopAtBounds()
{
    auto *percent = add(new TwwDBSpinEdit, QString());
    percent->setBounds(1, 100);
    showHost();
    focusOn(percent);

    Keyboard::press(Qt::Key_Up);
    QCOMPARE(percent->value().toInt(), 1); // empty steps from 0, up to the lower bound
    // Two presses from 99: the first reaches 100, the second has to stay there instead of passing
    // the bound or wrapping round to 1.
    percent->setValue(99);
    Keyboard::press(Qt::Key_Up);
    Keyboard::press(Qt::Key_Up);
    QCOMPARE(percent->value().toInt(), 100);
    percent->setValue(2);
    Keyboard::press(Qt::Key_Down);
    Keyboard::press(Qt::Key_Down);
    QCOMPARE(percent->value().toInt(), 1);
}

void TestDataAwareControls::decimalSpinEditTakesCommaOrDot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");

    QTest::addColumn<QString>("shown");

    // The text is checked with the focus still in the edit, so it is not yet padded to two
    // decimals: 3500.5 shows as 3500,5 and keeps one place, while 3500,50 keeps both.
    QTest::newRow("dot") << "3500.5" << 3500.5 << "3500,5";
    QTest::newRow("comma") << "3500,50" << 3500.5 << "3500,50";
    // The second separator is dropped but the digit after it is taken: 1, then a comma, then 2 and
    // 3 make 1,23.
    QTest::newRow("one separator only") << "1.2.3" << 1.23 << "1,23";
}

// The Russian decimal comma whichever of the two the user types.
void TestDataAwareControls::decimalSpinEditTakesCommaOrDot()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    auto *price = add(new TwwDBSpinEdit, QString());
    price->setDecimals(2);
    showHost();

    focusOn(price);
    Keyboard::type(typed);

    QCOMPARE(price->value().toDouble(), value);
    QCOMPARE(price->text(), shown);
}

void TestDataAwareControls::decimalSpinEditShowsFieldWithComma()
{
    const std::unique_ptr<Dataset> prices = openPrices(FieldType::Float);
    auto *price = add(new TwwDBSpinEdit, "Cena");
    showHost();

    // Unlike text being typed, a value that comes from the field is padded: 3500.5 shows as
    // 3500,50.
    QCOMPARE(price->text(), QStringLiteral("3500,50"));
    focusOn(price)->selectAll();
    Keyboard::type(QStringLiteral("12.75"));
    Keyboard::press(Qt::Key_Tab);
    QCOMPARE(price->text(), QStringLiteral("12,75"));
    QCOMPARE(prices->fieldByName(QStringLiteral("Cena"))->asFloat(), 12.75);
    // prices ends with this function but the edit lives until cleanup(), so the source lets go of
    // the dataset first.
    source_->setDataSet(nullptr);
}

void TestDataAwareControls::typedMoneyIsSavedAsShown_data()
{
    QTest::addColumn<bool>("spinEdit"); // else a text edit on money
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // a money edit shows the rouble sign too
    QTest::addColumn<double>("saved");

    // The inputs sit where rounding goes wrong easily. Rounding 3,4449 in two steps would give
    // 3,445 and then 3,45 instead of 3,44; 99,995 carries over into the whole part; -2,675 moves
    // away from zero to -2,68.
    const QList<std::tuple<const char *, const char *, double>> kopecks = {
        {"90,005", "90,01", 90.01}, {"2,675", "2,68", 2.68},   {"1,005", "1,01", 1.01},
        {"0,125", "0,13", 0.13},    {"3,4449", "3,44", 3.44}, {"99,995", "100,00", 100.0},
        {"-2,675", "-2,68", -2.68}, {"7.5", "7,50", 7.5},
    };
    for (const auto &[typed, shown, saved] : kopecks) {
        QTest::addRow("spin edit %s", typed) << true << typed << shown << saved;
        // The expected text is built from the saved number by the default locale, so it follows
        // that locale's currency sign and spacing.
        QTest::addRow("money edit %s", typed) << false << typed << QLocale().toCurrencyString(saved) << saved;
    }
}

// Typed decimals beyond the kopecks are rounded once, half away from zero on the typed
// digits (a double such as 2.675 lies below its text), and what the edit shows after
// leaving is exactly what the record holds.
void TestDataAwareControls::typedMoneyIsSavedAsShown()
{
    QFETCH(bool, spinEdit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, saved);
    const std::unique_ptr<Dataset> prices = openPrices(spinEdit ? FieldType::Float : FieldType::Currency);
    // Just one of spin and text is set, so each use below has to choose by spinEdit.
    auto *spin = spinEdit ? add(new TwwDBSpinEdit, "Cena") : nullptr;
    auto *text = spinEdit ? nullptr : add(new TwwDBEdit, "Cena");
    showHost();

    // The cast gives both branches one type; pointers to two different control classes have no
    // common one by themselves.
    focusOn(spinEdit ? static_cast<QWidget *>(spin) : text);
    spinEdit ? spin->selectAll() : text->selectAll();
    Keyboard::type(typed);
    Keyboard::press(Qt::Key_Tab);
    // Posting carries the record into the table, which the check below reads with SQL of its own
    // and not through the field.
    prices->post();

    QCOMPARE(spinEdit ? spin->text() : text->text(), shown);
    QCOMPARE(fixture_->db.scalar(QStringLiteral("SELECT Cena FROM Prices")).toDouble(), saved);
    source_->setDataSet(nullptr);
}

void TestDataAwareControls::typedDatesAreRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");

    QTest::newRow("four-digit year") << "05.06.1971" << QDate(1971, 6, 5);
    QTest::newRow("49 is 2049") << "1.2.49" << QDate(2049, 2, 1);
    QTest::newRow("50 is 1950") << "1.2.50" << QDate(1950, 2, 1);
    // 2000 was a leap year, so the 29th of February stands; read as 1900 the day would not exist.
    QTest::newRow("00 is 2000") << "29.02.00" << QDate(2000, 2, 29);
    // Without separators the digits are taken in pairs: 15, 03, 24.
    QTest::newRow("unbroken digits") << "150324" << QDate(2024, 3, 15);
    QTest::newRow("other separators") << "15/3-2024" << QDate(2024, 3, 15);
    QTest::newRow("no year") << "15.3" << QDate(ProgramClock::today().year(), 3, 15);
    // An invalid QDate is how the parser says no; the same holds for the row below, where a day
    // alone is not enough.
    QTest::newRow("no such day") << "31.02.2024" << QDate();
    QTest::newRow("not a date") << "15" << QDate();
}

void TestDataAwareControls::typedDatesAreRead()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);

    QCOMPARE(DateText::parse(typed, QStringLiteral("DD.MM.YYYY")), date);
}

void TestDataAwareControls::datePickerWritesDateAndShowsItInItsFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");

    QTest::newRow("program's format") << "DD.MM.YYYY" << "05.06.1971";
    // With no format set, the picker falls back on the locale, so this row depends on the Russian
    // short date.
    QTest::newRow("locale's short date") << "" << "05.06.1971";
    QTest::newRow("own format") << "YYYY-MM-DD" << "1971-06-05";
}

void TestDataAwareControls::datePickerWritesDateAndShowsItInItsFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, shown);
    auto *birth = add(new TwwDBDateTimePicker, "DR");
    birth->setDisplayFormat(format);
    showHost();

    focusOn(birth)->selectAll();
    // The parts are typed in the order of the format, year first for YYYY-MM-DD. In both cases 71
    // has to be read as 1971.
    Keyboard::type(format.startsWith('Y') ? QStringLiteral("71-6-5") : QStringLiteral("5.6.71"));
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("DR")->asDate(), QDate(1971, 6, 5));
    QCOMPARE(birth->text(), shown);
}

void TestDataAwareControls::datePickerRefusesTextThatIsNoDate()
{
    auto *birth = add(new TwwDBDateTimePicker, "DR");
    showHost();
    const QDate before = fiz("DR")->asDate();
    QString message;

    focusOn(birth)->selectAll();
    Keyboard::type(QStringLiteral("31.02.2024"));
    // Arranged before Tab, because leaving the field brings up a modal box and the key press would
    // not return until it is answered.
    Modals::answerBox(QMessageBox::Ok);
    Keyboard::press(Qt::Key_Tab);
    message = Modals::lastBox().text;

    QVERIFY2(message.contains(QStringLiteral("31.02.2024")), qPrintable(message));
    // The box took the activation away, and focusWidget() means nothing until the window is active
    // again. The focus has to be back in the picker, with the old date still in the record.
    host_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    QCOMPARE(QApplication::focusWidget(), birth);
    QCOMPARE(fiz("DR")->asDate(), before);
}

void TestDataAwareControls::calendarChoosesDay()
{
    auto *birth = add(new TwwDBDateTimePicker, "DR");
    birth->setDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    showHost();
    focusOn(birth);

    Keyboard::press(Qt::Key_F4);
    auto *popup = birth->findChild<CalendarPopup *>();
    QVERIFY(popup && popup->isVisible());
    popup->calendar()->setSelectedDate(QDate(1980, 1, 31));
    // Sent to whichever widget has the focus, since the open calendar takes the keys and not the
    // picker.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    // The chosen day is first only text in the picker; the record gets it on leaving, like a typed
    // one.
    QCOMPARE(birth->text(), QStringLiteral("31.01.1980"));
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("DR")->asDate(), QDate(1980, 1, 31));
}

void TestDataAwareControls::lookupShowsNameOfRecordsKey()
{
    // Ends the edit begun in init(), so that moving to person 2 has no pending change to deal
    // with. The window is never shown here: the text follows the record without focus or painting.
    fixture_->qFiz->cancel();
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));

    QCOMPARE(city->text(), QStringLiteral("ЯРОСЛАВЛЬ"));
    QVERIFY(fixture_->qFiz->locate("id", 2));
    QCOMPARE(city->text(), QStringLiteral("ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ"));
    QCOMPARE(city->keyValue().toInt(), 3);
}

void TestDataAwareControls::typedNameSelectsItsRecordAndMovesLookupTable()
{
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));
    city->setUpperCase(true);
    showHost();

    focusOn(city)->selectAll();
    Keyboard::type(QStringLiteral("абакан"));
    // Still the old city: a full match while typing does not write the key yet.
    QCOMPARE(fiz("ID_Gorod")->asInteger(), 1);
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("ID_Gorod")->asInteger(), 2);
    QCOMPARE(city->text(), QStringLiteral("АБАКАН"));
    // The lookup table itself has moved to the chosen row, so code that reads qGorod afterwards
    // finds that city.
    QCOMPARE(fixture_->qGorod->fieldByName("id")->asInteger(), 2);
}

void TestDataAwareControls::matchTextCompletesTypedBeginning()
{
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));
    city->setUpperCase(true);
    city->setShowMatchText(true);
    showHost();

    focusOn(city)->selectAll();
    Keyboard::type(QStringLiteral("ве"));
    QCOMPARE(city->text(), QStringLiteral("ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ"));
    // The two typed letters stay outside the selection, so the next key replaces the proposed rest
    // and not what the user entered.
    QCOMPARE(city->selectedText(), QStringLiteral("ЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ"));
    Keyboard::press(Qt::Key_Backspace);
    QCOMPARE(city->text(), QStringLiteral("ВЕ")); // taking the completion back completes nothing
    // ВЕ becomes ВЕЛ, which completes again, and Tab then takes the completed name's key, 3.
    Keyboard::type(QStringLiteral("л"));
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("ID_Gorod")->asInteger(), 3);
}

void TestDataAwareControls::unlistedNameFollowsAcceptFlag_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("shown");

    QTest::newRow("refused: the field's name again") << false << "ЯРОСЛАВЛЬ";
    QTest::newRow("accepted: the typed text stays") << true << "ТАРА";
}

void TestDataAwareControls::unlistedNameFollowsAcceptFlag()
{
    QFETCH(bool, accept);
    QFETCH(QString, shown);
    NotInListAnswer answer;
    answer.acceptText = accept;
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    // Named because the handler records the sender by its object name.
    city->setObjectName(QStringLiteral("Gorod"));
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));
    city->setUpperCase(true);
    city->setOnNotInList(NotInListHandler::of<&NotInListAnswer::answer>(&answer));
    showHost();

    focusOn(city)->selectAll();
    Keyboard::type(QStringLiteral("тара"));
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(answer.heard, QStringList({"Gorod", "qGorod", "ТАРА"}));
    QCOMPARE(city->text(), shown);
    // Holds for both rows: accepting the text keeps it on show but gives the record no new key.
    QCOMPARE(fiz("ID_Gorod")->asInteger(), 1);
}

void TestDataAwareControls::emptiedLookupOnLeaving_data()
{
    QTest::addColumn<bool>("allowClearKey");
    QTest::addColumn<bool>("keyCleared");

    QTest::newRow("AllowClearKey off: key kept") << false << false;
    QTest::newRow("AllowClearKey on: key cleared") << true << true;
}

void TestDataAwareControls::emptiedLookupOnLeaving()
{
    QFETCH(bool, allowClearKey);
    QFETCH(bool, keyCleared);
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));
    city->setAllowClearKey(allowClearKey);
    showHost();

    focusOn(city)->selectAll();
    Keyboard::press(Qt::Key_Delete);
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("ID_Gorod")->isNull(), keyCleared);
    // The edit stays empty in both rows, even where the record keeps its key.
    QVERIFY(city->text().isEmpty());
}

void TestDataAwareControls::dropDownListsColumnsUnderTitlesAndChooses()
{
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"), 30, QStringLiteral("Город"));
    // The ~ in a title marks a line break, which the header gives back as a newline.
    city->addColumn(QStringLiteral("id"), 5, QStringLiteral("Код~города"));
    city->setShowTitles(true);
    city->setShowLines(true);
    showHost();

    focusOn(city);
    Keyboard::press(Qt::Key_F4);
    LookupDropDown *list = city->dropDownList();
    QVERIFY(list && list->isVisible());
    QVERIFY(list->horizontalHeader()->isVisible());
    QCOMPARE(list->model()->columnCount(), 2);
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Код\nгорода"));
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("АБАКАН"));
    // Rows are counted from 0 in the lookup table's name order: АБАКАН, ВЕЛИКИЙ УСТЮГ, ЯРОСЛАВЛЬ.
    QCOMPARE(list->currentRowIndex(), 2); // ЯРОСЛАВЛЬ, the person's city
    // The widths asked for are 6 to 1; the check wants more than 2.5 to 1, which leaves room for
    // cell margins and fonts.
    QVERIFY(list->columnWidth(0) > 5 * list->columnWidth(1) / 2); // widths in characters, 30 to 5

    // Moving in the list changes the combo's text at once, Return just closes the list, and the
    // key is written on Tab.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(city->text(), QStringLiteral("ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    Keyboard::press(Qt::Key_Tab);

    QCOMPARE(fiz("ID_Gorod")->asInteger(), 3);
}

void TestDataAwareControls::typingDropsListDownOnMatch()
{
    auto *city = add(new TwwDBLookupCombo, "ID_Gorod");
    city->setLookupTable(fixture_->qGorod);
    city->addColumn(QStringLiteral("Name"));
    city->setUpperCase(true);
    city->setAutoDropDown(true);
    showHost();

    focusOn(city)->selectAll();
    // The letter is turned into А and matches АБАКАН, the first row, so the list opens with row 0
    // current.
    Keyboard::type(QStringLiteral("а"));

    QVERIFY(city->isDroppedDown());
    QCOMPARE(city->dropDownList()->currentRowIndex(), 0);
    QTest::keyClick(city->dropDownList(), Qt::Key_Escape);
    QVERIFY(!city->isDroppedDown());
}

void TestDataAwareControls::checkBoxWritesOnClick()
{
    // Not placed through add(), which would bind the box to the persons; it needs a source of its
    // own on the constants row.
    auto *refresh = new TDBCheckBox(QStringLiteral("Обновлять раскраску карточек"));
    host_->layout()->addWidget(refresh);
    auto *constants = new DataSource(host_.get());
    constants->setDataSet(fixture_->qConst);
    refresh->setDataSource(constants);
    refresh->setDataField(QStringLiteral("RefreshCard"));
    showHost();
    QVERIFY(refresh->isChecked());

    QTest::mouseClick(refresh, Qt::LeftButton);

    // The click itself puts the dataset into edit state and changes the field, with no need to
    // leave the box; nothing is posted yet.
    QCOMPARE(fixture_->qConst->state(), Dataset::State::Edit);
    QCOMPARE(fixture_->qConst->fieldByName("RefreshCard")->asInteger(), 0);
}

// The moc output is included below because the Q_OBJECT classes are declared in this source and
// not in a header.
VELMAR_TEST_MAIN(TestDataAwareControls)
#include "tst_DataAwareControls.moc"
