/*
 * Checks helpers that go through the registered windows instead of being handed one. A window test
 * registers a window, places controls in it, calls the helper and then reads palettes or
 * properties. The settings helpers are called after the controls are in place, while the focus
 * colouring is hooked once for the whole run and reacts to later focus changes. cleanup() destroys
 * the registered windows after each test, so the next one does not meet controls left from the
 * last.
 */
#include "ApplicationComponents.h"
#include "ComponentOwnership.h"
#include "InputAids.h"
#include "Keyboard.h"
#include "TFormM.h"
#include "VelmarTestMain.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// The aids every window shares: the number text for SQL, focus colouring, the date
// format, the lookup combos' settings and marks, the red labels of required fields.
class TestInputAids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void numberTextForSqlHasDot_data();
    void numberTextForSqlHasDot();
    void focusColourFollowsFocusAcrossKinds();
    void controlsOfEmbeddedFrameAreLeftAlone();
    void dateFormatGoesToPickersWithoutOwn();
    void requiredLabelsTurnRed_data();
    void requiredLabelsTurnRed();
    void lookupCombosGetSettingsAndInsertingOnesFlatButton();

private:
    template<class T>
    T *place(QWidget *window, T *control);
    QWidget *registeredWindow(const char *name);
    static QColor base(const QWidget *widget) { return widget->palette().color(QPalette::Active, QPalette::Base); }
    // Reads WindowText, the colour labels and check boxes draw with; a push button uses ButtonText
    // and is checked separately.
    static QColor text(const QWidget *widget)
    {
        return widget->palette().color(QPalette::Active, QPalette::WindowText);
    }
    static QColor normalBase() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
    static void focusOn(QWidget *control);
};

void TestInputAids::initTestCase()
{
    HookScreenActiveControlChange();
}

void TestInputAids::cleanup()
{
    ApplicationComponents::destroyAll();
}

// The first control brings the window its layout. The layout makes the window the control's
// parent, so the control goes with it.
template<class T>
T *TestInputAids::place(QWidget *window, T *control)
{
    if (!window->layout())
        new QVBoxLayout(window);
    window->layout()->addWidget(control);
    return control;
}

QWidget *TestInputAids::registeredWindow(const char *name)
{
    auto *window = new QWidget;
    window->setObjectName(QLatin1String(name));
    ApplicationComponents::add(window);
    return window;
}

// Confirms that the focus has really arrived; otherwise a colour check after it would fail for the
// wrong reason.
void TestInputAids::focusOn(QWidget *control)
{
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(Keyboard::focused(), control);
}

void TestInputAids::numberTextForSqlHasDot_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("twelve and a half") << QVariant(12.5) << "12.5";
    QTest::newRow("whole number") << QVariant(150) << "150";
    QTest::newRow("no thousands groups") << QVariant(1234567.25) << "1234567.25";
    // Just the first comma becomes a dot, so text that is not a number passes through with its
    // other commas.
    QTest::newRow("first comma only") << QVariant("1,2,3") << "1.2,3";
    // Null gives empty text, not 0, so a caller building SQL has to allow for a missing number.
    QTest::newRow("null") << QVariant() << "";
}

// The test runs with the Russian locale, whose decimal separator is a comma.
void TestInputAids::numberTextForSqlHasDot()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    QCOMPARE(VarToStrDot(value), text);
}

void TestInputAids::focusColourFollowsFocusAcrossKinds()
{
    QWidget *window = registeredWindow("fTest");
    auto *edit = place(window, new TwwDBEdit);
    auto *spin = place(window, new TwwDBSpinEdit);
    auto *grid = place(window, new QTableView);
    auto *check = place(window, new QCheckBox(QStringLiteral("Закрыто")));
    auto *save = place(window, new QPushButton(window->style()->standardIcon(QStyle::SP_DialogSaveButton),
                                               QStringLiteral("Сохранить")));
    auto *plain = place(window, new QPushButton(QStringLiteral("Отмена")));
    QPalette designed = grid->palette();
    designed.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    grid->setPalette(designed); // a grid designed with the tooltip colour
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QColor aqua(0, 255, 255);
    const QColor tooltip = QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
    const QColor blue(0, 0, 255);

    focusOn(edit);
    QCOMPARE(base(edit), aqua);
    QCOMPARE(base(spin), normalBase());
    // The grid was designed with the tooltip colour, yet shows the normal base while the focus is
    // elsewhere.
    QCOMPARE(base(grid), normalBase());

    focusOn(grid);
    QCOMPARE(base(edit), normalBase());
    // A grid's focus colour is its tooltip base, not the aqua of the edits.
    QCOMPARE(base(grid), tooltip);

    focusOn(check);
    QCOMPARE(base(edit), normalBase());
    QCOMPARE(base(grid), normalBase());
    // A check box is marked by blue text; its base colour plays no part.
    QCOMPARE(text(check), blue);

    focusOn(save);
    QCOMPARE(text(check), text(window));
    QCOMPARE(save->palette().color(QPalette::Active, QPalette::ButtonText), blue);

    // This button has no icon and keeps its text colour even with the focus; the one with an icon
    // turned blue above and has to be restored now.
    focusOn(plain);
    QVERIFY(save->palette().color(QPalette::Active, QPalette::ButtonText) != blue);
    QVERIFY(plain->palette().color(QPalette::Active, QPalette::ButtonText) != blue);

    focusOn(spin);
    QCOMPARE(base(spin), aqua);
}

void TestInputAids::controlsOfEmbeddedFrameAreLeftAlone()
{
    QWidget *window = registeredWindow("fTest");
    auto *edit = place(window, new TwwDBEdit);
    auto *frame = place(window, new QWidget);
    // Makes the frame the owner of what is inside it, so the aids do not count those controls as
    // the window's.
    ComponentOwnership::markOwner(frame);
    auto *frameEdit = new TwwDBEdit(frame);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // The window's edit is coloured first, so that moving into the frame shows it being restored
    // although the newly focused control is left alone.
    focusOn(edit);
    focusOn(frameEdit);

    QCOMPARE(base(edit), normalBase());
    // Qt sets this attribute when a widget is given a palette, so the check proves that none was
    // set, not merely that the colour looks normal.
    QVERIFY(!frameEdit->testAttribute(Qt::WA_SetPalette));
}

void TestInputAids::dateFormatGoesToPickersWithoutOwn()
{
    QWidget *window = registeredWindow("fTest");
    auto *plain = place(window, new TwwDBDateTimePicker);
    auto *own = place(window, new TwwDBDateTimePicker);
    // Set before the helper runs, which fills in the format where a picker has none.
    own->setDisplayFormat(QStringLiteral("YYYY-MM-DD"));
    auto *frame = place(window, new QWidget);
    ComponentOwnership::markOwner(frame);
    auto *inFrame = new TwwDBDateTimePicker(frame);

    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));

    QCOMPARE(plain->displayFormat(), QStringLiteral("DD.MM.YYYY"));
    QCOMPARE(own->displayFormat(), QStringLiteral("YYYY-MM-DD"));
    QVERIFY(inFrame->displayFormat().isEmpty());
}

void TestInputAids::requiredLabelsTurnRed_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("red");

    QTest::newRow("ends in *") << "Дата *" << true;
    // The end of the whole caption counts, not that of its first line.
    QTest::newRow("two lines") << "Количество\nпри поступлении *" << true;
    QTest::newRow("no *") << "Дата закрытия" << false;
    QTest::newRow("* at the start") << "* Дата" << false;
    QTest::newRow("empty") << "" << false;
}

void TestInputAids::requiredLabelsTurnRed()
{
    QFETCH(QString, caption);
    QFETCH(bool, red);
    QWidget *window = registeredWindow("fTest");
    auto *label = place(window, new QLabel(caption));

    MarkRequiredLabels();

    // Compared as a truth value, so the rows without a closing * also prove that the label did not
    // turn red.
    QCOMPARE(text(label) == QColor(255, 0, 0), red);
}

void TestInputAids::lookupCombosGetSettingsAndInsertingOnesFlatButton()
{
    auto *formM = new TFormM;
    formM->setObjectName(QStringLiteral("FormM"));
    ApplicationComponents::add(formM);
    auto *person = new TFormM;
    person->setObjectName(QStringLiteral("fFiz"));
    ApplicationComponents::add(person);
    auto *inserting = new TwwDBLookupCombo(person->_p1);
    // The handler is what tells the three combos apart: this one adds the missing name, the next
    // refuses it, the last has none. The common settings go to all three, the transparent button
    // to the adding one alone.
    inserting->setOnNotInList(person->_lcInsert->onNotInList());
    auto *refusing = new TwwDBLookupCombo(person->_p1);
    refusing->setOnNotInList(person->_lcNotAccept->onNotInList());
    auto *plain = new TwwDBLookupCombo(person->_p1);

    SetupLookupCombos();

    for (TwwDBLookupCombo *combo : {inserting, refusing, plain}) {
        QVERIFY(combo->allowClearKey());
        QVERIFY(combo->autoDropDown());
        QVERIFY(combo->showMatchText());
    }
    QVERIFY(inserting->buttonTransparent());
    QVERIFY(!refusing->buttonTransparent());
    QVERIFY(!plain->buttonTransparent());
}

VELMAR_TEST_MAIN(TestInputAids)
#include "tst_InputAids.moc"
