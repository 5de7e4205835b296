/*
 * Feeds key events to a line edit under a ScannerBurst and checks where they end up: in the
 * scanned signal or in the edit. init() builds a fresh window, edit and detector for each row, and
 * type() moves the test's clock forward before each key, so a row's gaps alone set its pace. The
 * last test is the exception: it lets real time pass to see the held digits handed on.
 */
#include "ScannerBurst.h"
#include "VelmarTestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A scanner told from a person by the pace of the keys. The detector's clock is the
// test's: every key is stamped with the time the row gives it, and nothing waits.
class tst_ScannerBurst : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paceTellsScannerFromTyping_data();
    void paceTellsScannerFromTyping();
    void keysOfAnotherWindowPassUntouched();
    void heldDigitsGoOnWhenNoKeyFollows();

private:
    // Keys typed into the focused control, each gap ms after the one before; "\n" is
    // Enter, "~" a line feed (what X gives for a typed "\n").
    void type(const QString &keys, const QList<int> &gaps);

    // Owns the edit, so the plain pointer below is valid only between init() and cleanup().
    std::unique_ptr<QWidget> window;
    QLineEdit *edit = nullptr;
    std::unique_ptr<ScannerBurst> scanner;
    // Never set back between rows: only differences count, and the long first gap of most rows
    // parts them from what came before.
    qint64 now = 1000;
    int enters = 0;
};

void tst_ScannerBurst::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    edit = new QLineEdit(window.get());
    layout->addWidget(edit);
    enters = 0;
    connect(edit, &QLineEdit::returnPressed, this, [this] { ++enters; });
    scanner = std::make_unique<ScannerBurst>(window.get());
    // The event's own timestamp is ignored; the detector sees the value that type() has just set.
    scanner->setClock([this](const QKeyEvent &) { return now; });
    window->show();
    window->activateWindow();
    // type() sends keys to the focused widget, and there is none until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
}

void tst_ScannerBurst::cleanup()
{
    // The detector was built on the window, so it goes before the window does.
    scanner.reset();
    window.reset();
}

void tst_ScannerBurst::type(const QString &keys, const QList<int> &gaps)
{
    for (int i = 0; i < keys.size(); ++i) {
        // Past the end of the list the last gap repeats: {500, 5} means 500 ms before the first
        // key and 5 before each other one. The list must not be empty, as last() is evaluated for
        // each key.
        now += gaps.value(i, gaps.last());
        if (keys[i] == QLatin1Char('\n'))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (keys[i] == QLatin1Char('~'))
            QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("\n"),
                                Qt::NoModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), keys[i].toLatin1());
    }
}

void tst_ScannerBurst::paceTellsScannerFromTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("gaps"); // ms before each key; the last one stands for the rest
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QString>("typed");   // what reached the line edit
    QTest::addColumn<int>("enters");      // Enters that reached it

    const QString code = QStringLiteral("2000000001258\n");
    QTest::newRow("scanner, 5 ms") << code << QList<int>{500, 5} << "2000000001258" << "" << 0;
    // Together with the 41 ms row this pins the limit: a gap of exactly 40 ms still counts as a
    // scanner.
    QTest::newRow("scanner at the limit, 40 ms") << code << QList<int>{500, 40} << "2000000001258" << "" << 0;
    QTest::newRow("a line feed for Enter") << "2000000001258~" << QList<int>{500, 5} << "2000000001258" << "" << 0;
    QTest::newRow("an EAN-8 is a scan too") << "40063810\n" << QList<int>{500, 3} << "40063810" << "" << 0;
    QTest::newRow("typing, 150 ms") << code << QList<int>{500, 150} << "" << "2000000001258" << 1;
    QTest::newRow("just slower than a scanner, 41 ms") << code << QList<int>{500, 41} << "" << "2000000001258" << 1;
    QTest::newRow("fast, but five digits are typing") << "12345\n" << QList<int>{500, 5} << "" << "12345" << 1;
    // Fourteen gaps for thirteen digits and Enter, so the 300 falls on Enter: digits at a
    // scanner's pace are still typing if Enter comes late.
    QTest::newRow("a pause before Enter") << code
                                          << QList<int>{500, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 300}
                                          << "" << "2000000001258" << 1;
    // The gap of 400 falls between the 7 and the first digit of the code, so the 7 goes to the
    // edit and the scan starts after it.
    QTest::newRow("a typed digit, then the scanner") << "7" + code << QList<int>{500, 400, 5} << "2000000001258"
                                                     << "7" << 0;
    // The letters reach the edit even at 5 ms, and the eight digits behind them still make a scan.
    QTest::newRow("letters are never held") << "ab12345678\n" << QList<int>{500, 5} << "12345678" << "ab" << 0;
}

void tst_ScannerBurst::paceTellsScannerFromTyping()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, gaps);
    QFETCH(QString, scanned);
    QFETCH(QString, typed);
    QFETCH(int, enters);
    QSignalSpy heard(scanner.get(), &ScannerBurst::scanned);

    type(keys, gaps);
    scanner->release();

    // The exact count also catches a code reported twice.
    QCOMPARE(heard.size(), scanned.isEmpty() ? 0 : 1);
    if (!scanned.isEmpty())
        QCOMPARE(heard.first().first().toString(), scanned);
    QCOMPARE(edit->text(), typed);
    // The fetched column hides the member of the same name, hence this->.
    QCOMPARE(this->enters, enters);
}

void tst_ScannerBurst::keysOfAnotherWindowPassUntouched()
{
    QWidget other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QSignalSpy heard(scanner.get(), &ScannerBurst::scanned);

    // At 5 ms apart these digits would be held in the detector's own window; here they must arrive
    // at once.
    type(QStringLiteral("2000000001258"), {5});
    QCOMPARE(scanner->held(), QString());
    QCOMPARE(otherEdit->text(), QStringLiteral("2000000001258"));
    QTest::keyClick(otherEdit, Qt::Key_Return);
    QCOMPARE(heard.size(), 0);
}

// The timer hands the digits on in real time when the next key does not come.
void tst_ScannerBurst::heldDigitsGoOnWhenNoKeyFollows()
{
    // The 4 is let go when the 2 comes 150 ms later, while the 2 is still waiting for a next key.
    type(QStringLiteral("42"), {150});
    QCOMPARE(edit->text(), QStringLiteral("4"));
    QCOMPARE(scanner->held(), QStringLiteral("2"));
    // Keeps the event loop running until the text matches, which gives the detector's timer its
    // chance to fire.
    QTRY_COMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(scanner->held(), QString());
}

VELMAR_TEST_MAIN(tst_ScannerBurst)
#include "tst_ScannerBurst.moc"
