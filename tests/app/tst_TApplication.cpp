/*
 * Checks how the application treats exceptions thrown from slots, line breaks in message texts,
 * and how long hints stay up. Exceptions are thrown from timers and from a button, and their
 * messages are expected in reported_ through the handler that init installs, or in a message box
 * when there is no handler. The handler and the hint pause are static settings, so cleanup puts
 * both back after each test.
 */
#include "Modals.h"
#include "TApplication.h"
#include "VelmarTestMain.h"

#include "SlotGuard.h"
#include "SqlError.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// Throws from a slot, as any handler of the program may.
class Thrower : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void fail()
    {
        // Counted before the throw, so the count shows that the slot ran even though it never
        // finishes.
        ++calls;
        throw SqlError(QStringLiteral("Таблица Card не найдена"));
    }
};

class tst_TApplication : public QObject
{
    Q_OBJECT

private:
    QStringList reported_;

private slots:
    void init()
    {
        reported_.clear();
        TApplication::setOnException([this](const QString &message) { reported_.append(message); });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
        TApplication::setHintHidePause(-1);
    }

    void exceptionFromTimerSlotIsReportedAndProgramGoesOn()
    {
        bool later = false;
        // Nothing inside the lambda catches this, so it has to be stopped where the event is
        // delivered. The second timer fires only if the event loop survived.
        QTimer::singleShot(0, [] { throw std::runtime_error("Ошибка в обработчике"); });
        QTimer::singleShot(5, [&later] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(reported_, QStringList{QStringLiteral("Ошибка в обработчике")});
    }

    void exceptionFromButtonSlotIsReportedEachTime()
    {
        QPushButton button(QStringLiteral("Обновить все"));
        Thrower thrower;
        // Connected as the program's handlers are: the error stops at the slot's boundary.
        connect(&button, &QPushButton::clicked, &thrower, guarded(&thrower, &Thrower::fail));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        // The second click shows that the connection still works after the first error.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(thrower.calls, 2);
        QCOMPARE(reported_, QStringList(2, QStringLiteral("Таблица Card не найдена")));
        QVERIFY(!button.isDown());
    }

    void withoutHandlerBareMessageIsShown()
    {
        // Takes away the handler set by init. The answer to the box is queued before the error, as
        // nobody is there to press OK.
        TApplication::setOnException(nullptr);
        Modals::answerBox(QMessageBox::Ok);
        QTimer::singleShot(0, [] { throw SqlError(QStringLiteral("Нет соединения")); });
        QTRY_COMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QCOMPARE(box.text, QStringLiteral("Нет соединения"));
        QCOMPARE(box.caption, QStringLiteral("Велмар"));
    }

    void messageTextsBreakLinesOnScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR") << "Нельзя удалить запись!\r***\r" << "Нельзя удалить запись!\n***";
        // CR LF counts as one break; replacing each character separately would leave blank lines.
        QTest::newRow("CR LF") << "Поиск...\r\nF7\r\nCtrl+F" << "Поиск...\nF7\nCtrl+F";
        QTest::newRow("LF kept") << "а\nб" << "а\nб";
        // Breaks between texts survive, while those at the end are dropped: four CRs go in and two
        // LFs come out.
        QTest::newRow("empty lines inside kept") << "а\r\rб\r\r" << "а\n\nб";
    }

    void messageTextsBreakLinesOnScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TApplication::displayText(text), shown);
    }

    void hintStaysUpForTheHintHidePause_data()
    {
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("ownDuration");
        QTest::addColumn<int>("duration");
        QTest::newRow("a minute") << 60000 << -1 << 60000;
        QTest::newRow("widget's own kept") << 60000 << 3000 << 3000;
        // -1 is Qt's own default, with which the time depends on the length of the hint.
        QTest::newRow("no pause set") << -1 << -1 << -1;
    }

    void hintStaysUpForTheHintHidePause()
    {
        QFETCH(int, pause);
        QFETCH(int, ownDuration);
        QFETCH(int, duration);
        TApplication::setHintHidePause(pause);
        QWidget widget;
        widget.setToolTip(QStringLiteral("Подсказка"));
        widget.setToolTipDuration(ownDuration);
        // The event is sent directly, so neither a visible widget nor a resting mouse is needed.
        // The pause shows up as the widget's own toolTipDuration, but only where that was still
        // -1: 3000 stays 3000.
        QHelpEvent hint(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &hint);
        QCOMPARE(widget.toolTipDuration(), duration);
    }
};

VELMAR_TEST_MAIN(tst_TApplication)
#include "tst_TApplication.moc"
