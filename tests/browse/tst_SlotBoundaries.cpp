// An error thrown by a handler stops at the handler's own boundary: it reaches the
// program-wide handler with its message, never unwinds through Qt's event code (here a
// notify that records what passes through it), and the widget goes on working.
#include "DBNavigator.h"
#include "DataGrid.h"
#include "SlotGuard.h"
#include "TApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// The application object with a notify that counts the errors reaching it.
class RecordingApplication : public TApplication
{
public:
    using TApplication::TApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++errorsThroughNotify;
            handleException(std::current_exception());
            return false;
        }
    }

    int errorsThroughNotify = 0;
};

RecordingApplication *recordingApp()
{
    return static_cast<RecordingApplication *>(QCoreApplication::instance());
}

} // namespace

class SlotBoundariesTest : public QObject
{
    Q_OBJECT

private:
    QStringList reported;

    // Acts as the user would, twice: the second time shows that the program went on.
    static void act(const QString &where, QWidget *window)
    {
        if (where == "navigator button") {
            auto *navigator = window->findChild<DBNavigator *>();
            QTest::mouseClick(navigator->_N, Qt::LeftButton);
        } else if (where == "grid key") {
            QTest::keyClick(window->findChild<DataGrid *>(), Qt::Key_F5);
        } else if (where == "button of a dialog") {
            QTest::mouseClick(window->findChild<QPushButton *>(), Qt::LeftButton);
        } else if (where == "typed text") {
            QTest::keyClick(window->findChild<QLineEdit *>(), Qt::Key_A);
        }
    }

private slots:
    void init()
    {
        reported.clear();
        recordingApp()->errorsThroughNotify = 0;
        TApplication::setOnException([this](const QString &message) { reported << message; });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
    }

    void errorStopsAtTheHandler_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("navigator button") << "navigator button";
        QTest::newRow("grid key") << "grid key";
        QTest::newRow("button of a dialog") << "button of a dialog";
        QTest::newRow("typed text") << "typed text";
    }

    void errorStopsAtTheHandler()
    {
        QFETCH(QString, where);
        int calls = 0;
        const auto fail = [&calls] {
            ++calls;
            throw std::runtime_error("Нет записи для удаления");
        };

        QWidget window;
        auto *navigator = new DBNavigator(&window);
        navigator->setOnClick(navigator->_N, [&](QObject *) { fail(); });
        auto *grid = new DataGrid(&window);
        grid->setGeometry(0, 40, 200, 100);
        grid->OnKeyDown = [&](int, Qt::KeyboardModifiers) { fail(); };
        // A dialog's own button and text box, connected as the program connects them.
        auto *button = new QPushButton(QStringLiteral("Сохранить"), &window);
        button->setGeometry(0, 150, 100, 25);
        connect(button, &QPushButton::clicked, &window, guarded(fail));
        auto *edit = new QLineEdit(&window);
        edit->setGeometry(0, 180, 100, 25);
        connect(edit, &QLineEdit::textChanged, &window, guarded(fail));
        window.resize(300, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        act(where, &window);
        act(where, &window);

        QCOMPARE(calls, 2);
        QCOMPARE(reported, QStringList({"Нет записи для удаления", "Нет записи для удаления"}));
        QCOMPARE(recordingApp()->errorsThroughNotify, 0);
    }

    // A handler may take fewer of the signal's arguments, or none, as with a bare connect.
    void handlerTakesFewerArguments()
    {
        QLineEdit edit;
        QStringList seen;
        connect(&edit, &QLineEdit::textChanged, &edit, guarded([&seen](const QString &text) { seen << text; }));
        connect(&edit, &QLineEdit::textChanged, &edit, guarded([&seen] { seen << "-"; }));
        edit.setText("АБВ");
        QCOMPARE(seen, QStringList({"АБВ", "-"}));
    }
};

int main(int argc, char *argv[])
{
    RecordingApplication app(argc, argv);
    TApplication::installRussianUi();
    SlotBoundariesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SlotBoundaries.moc"
