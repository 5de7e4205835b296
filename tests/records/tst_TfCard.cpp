/*
 * Works the card dialog by keyboard and then checks the card list of the main window. open() sets
 * the steps to run inside the dialog and opens it; the steps end by closing it, with Shift+Enter
 * to save or Shift+Escape to leave, and only then are the results compared. Values that exist only
 * while the dialog is open are copied into locals by the steps. The fixture is built again for
 * each test, so the next free card number is 6 each time.
 */
#include "CardsFixture.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Keyboard.h"
#include "Modals.h"
#include "TRxSwitch.h"
#include "TfCard.h"
#include "TfFilterCard.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"
#include "VelmarTestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

// The card dialog over the card list of the main window: what it shows, what it saves,
// the consignor looked up in the persons, and a saved card under the card filter.
class tst_TfCard : public QObject
{
    Q_OBJECT

private:
    // fCard_ points to the fixture's dialog and is set again by init() whenever the fixture is
    // replaced.
    std::unique_ptr<CardsFixture> fixture_;
    TfCard *fCard_ = nullptr;

    // The steps are registered first, because OpenRecord() returns only after the dialog has been
    // closed. The result is the number of the saved card as text, such as "6" for a new card or
    // "3" for an edited one, and is empty when the dialog was left without saving.
    QString open(bool isNew, const std::function<void()> &act)
    {
        Modals::onNextDialog([act](QWidget *) { act(); });
        return fCard_->OpenRecord(isNew, true);
    }

    // Keyboard::type() is given no control, so the focus must be set first. Selecting the old text
    // lets the typed text replace it. An empty text types nothing and leaves the old one selected:
    // to empty a field, the caller has to press Delete afterwards. Controls that are no QLineEdit
    // themselves, such as a spin edit, are handled through the line edit inside them.
    static void typeInto(QWidget *control, const QString &text)
    {
        control->setFocus();
        Keyboard::focused();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
        else if (auto *inner = control->findChild<QLineEdit *>())
            inner->selectAll();
        Keyboard::type(text);
    }

    // Reads the row on which the main window's list stands, so after a save it also tells whether
    // the list went to the saved card.
    const Field *currentCard(const char *name) const { return fixture_->main.cards()->fieldByName(name); }

private slots:
    void init()
    {
        fixture_ = std::make_unique<CardsFixture>();
        fCard_ = fixture_->fCard;
    }

    void cleanup()
    {
        fixture_.reset();
    }

    void captionsOfFieldsAndWhichAreRequired_data()
    {
        // The control is given by its object name, used both to find the field to empty and to
        // check where the focus went.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");

        QTest::newRow("number") << "wwDBSpinEdit1" << "№ *";
        QTest::newRow("date") << "wwDBDateTimePicker1" << "Дата *";
        QTest::newRow("consignor") << "Fiz" << "Комитент (ФИО) *";
    }

    // A new card left without one of its required fields is not saved; the message
    // names the field by its caption.
    void captionsOfFieldsAndWhichAreRequired()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QString message;
        QString focused;
        // Date and consignor are filled in and the number is offered by the dialog, then the field
        // under test is emptied, so just one value is lacking. In the "date" row, 01.02.2024 is
        // typed, selected and deleted while the number and ВОЛКОВ stay.
        const QString saved = open(true, [&] {
            typeInto(fCard_->wwDBDateTimePicker1, QStringLiteral("01.02.2024"));
            typeInto(fCard_->Fiz, QStringLiteral("ВОЛКОВ"));
            typeInto(fCard_->findChild<QWidget *>(control), QString());
            Keyboard::press(Qt::Key_Delete);
            // The answer is set before Shift+Enter, since the message box comes up while that key
            // is being handled.
            Modals::answerBox(QMessageBox::Ok);
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
            message = Modals::lastBox().text;
            focused = Keyboard::focused()->objectName();
            // The refused dialog is still open; leaving it this way makes OpenRecord() return an
            // empty text.
            Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
        });
        QCOMPARE(message, QStringLiteral("Не указано обязательное значение:\n") + caption);
        QCOMPARE(focused, control);
        QVERIFY(saved.isEmpty());
    }

    void newCardIsOfferedNextNumberAndListGoesToIt()
    {
        QString offered;
        // The number is read before anything is typed, so it is the dialog's own offer: the
        // fixture's cards go up to 5, hence 6. The test then leaves it as it is, and the saved
        // card must carry it.
        const QString saved = open(true, [&] {
            offered = fCard_->wwDBSpinEdit1->text();
            typeInto(fCard_->wwDBDateTimePicker1, QStringLiteral("01.02.2024"));
            typeInto(fCard_->Fiz, QStringLiteral("ВОЛКОВ"));
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        });
        QCOMPARE(offered, QStringLiteral("6"));
        QCOMPARE(saved, QStringLiteral("6"));
        QCOMPARE(currentCard("ID")->asInteger(), 6);
        QCOMPARE(currentCard("Name")->asString(), QStringLiteral("ВОЛКОВ"));
        QCOMPARE(currentCard("DateZ")->asDate(), QDate(2024, 2, 1));
        // No closing date was entered, so the card is saved as open.
        QCOMPARE(currentCard("IsDateV")->asInteger(), 0);
    }

    void closingDateClosesCard()
    {
        // An edit opens the card on which the list stands, so the list is moved to card 3 first.
        // The test types just the closing date; IsDateV must turn to 1 along with it.
        fixture_->main.moveTo(3);
        const QString saved = open(false, [&] {
            typeInto(fCard_->DateV, QStringLiteral("05.03.2024"));
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        });
        QCOMPARE(saved, QStringLiteral("3"));
        QCOMPARE(currentCard("ID")->asInteger(), 3);
        QCOMPARE(currentCard("IsDateV")->asInteger(), 1);
        QCOMPARE(currentCard("DateV")->asDate(), QDate(2024, 3, 5));
    }

    // The typed name becomes the new person's name in the person dialog.
    void unlistedConsignorIsOfferedToPersonDialog()
    {
        QString caption;
        QString presetName;
        open(true, [&] {
            // The card dialog has used up the handler set by open(), so another is set here for
            // the person dialog, which comes up when Tab leaves the field with an unlisted name.
            // The first Shift+Escape closes that dialog, the one after Tab closes the card.
            Modals::onNextDialog([&](QWidget *dialog) {
                caption = dialog->windowTitle();
                presetName = fixture_->fFiz->wwDBEdit1->text();
                Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
            });
            typeInto(fCard_->Fiz, QStringLiteral("НОВИКОВ"));
            Keyboard::press(Qt::Key_Tab);
            Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
        });
        QCOMPARE(caption, QStringLiteral("Физическое лицо [Новый]"));
        QCOMPARE(presetName, QStringLiteral("НОВИКОВ"));
    }

    void dotsButtonShowsPersonsList()
    {
        bool listShownModally = false;
        open(false, [&] {
            // The handler rejects the list without a choice, so that click() can return and the
            // Shift+Escape after it reaches the card dialog.
            Modals::onNextDialog([&](QWidget *window) {
                listShownModally = window == fixture_->fFizList;
                fixture_->fFizList->reject();
            });
            fCard_->SpeedButton1->click();
            Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
        });
        QVERIFY(listShownModally);
    }

    void savedCardUnderFilter_data()
    {
        QTest::addColumn<QString>("closingDate");
        QTest::addColumn<QList<int>>("cards");

        // Card 2 is closed and absent from both rows. The new card 6 is listed while it has no
        // closing date and drops out with one.
        QTest::newRow("open card shown") << QString() << QList<int>{1, 3, 4, 5, 6};
        QTest::newRow("closed card left out") << "10.02.2024" << QList<int>{1, 3, 4, 5};
    }

    // The filter shows open cards only; saving reads the list again with the filter.
    void savedCardUnderFilter()
    {
        QFETCH(QString, closingDate);
        QFETCH(QList<int>, cards);
        TfFilterCard *filter = fixture_->fFilterCard;
        // The filter is switched on and set before the card is opened. Ticking cbIsDateV while
        // IsDateV stays unticked selects open cards, which gives the condition IsDateV=0.
        filter->cbFilter->click();
        filter->cbIsDateV->click();

        const QString saved = open(true, [&] {
            typeInto(fCard_->wwDBDateTimePicker1, QStringLiteral("01.02.2024"));
            typeInto(fCard_->Fiz, QStringLiteral("ВОЛКОВ"));
            if (!closingDate.isEmpty())
                typeInto(fCard_->DateV, closingDate);
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        });
        // The number comes back in both rows, even when the filter keeps the saved card out of the
        // list.
        QCOMPARE(saved, QStringLiteral("6"));
        QCOMPARE(fixture_->cardIds(), cards);
        // The first two lines of the query are the select and its source, so the condition stands
        // at index 2.
        QCOMPARE(fixture_->main.cards()->sql().at(2), QStringLiteral("Where (IsDateV=0)"));
    }
};

VELMAR_TEST_MAIN(tst_TfCard)
#include "tst_TfCard.moc"
