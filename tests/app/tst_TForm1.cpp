/*
 * Takes the main window through its life: a first showing with the database choice accepted or
 * cancelled, closing, an error report and the help menu. init builds the shell, the windows and
 * IniFile afresh for each test, so a test starts with a main window that has not been shown yet. A
 * modal dialog would hold up the test, so its answer is queued with Modals before the call that
 * opens it. The end of the program is seen by two signs: the closed signal and an empty IniFile.
 */
#include "ApplicationComponents.h"
#include "HelpWindow.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "ShellFixture.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormRes.h"
#include "VelmarTestMain.h"
#include "TfPath.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// Stands in for the desktop: records the documents the program asks it to open.
class DesktopStandIn : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival; an empty list means that no request reached this handler.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay a slot
    // named open that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class tst_TForm1 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> shell_;
    // This pointer and fPath_ do not own their windows: create hands those to
    // ApplicationComponents, and init sets both pointers anew for each test.
    TForm1 *form1_ = nullptr;
    TfPath *fPath_ = nullptr;

    template<class T>
    T *create(const char *name)
    {
        auto *window = new T;
        window->setObjectName(QLatin1String(name));
        ApplicationComponents::add(window);
        return window;
    }

    // Shows the main window, answering the database choice with button.
    void showAnswering(QPushButton *button)
    {
        // The click is queued first because the choice appears inside showMaximized, which returns
        // only after the dialog has been answered.
        Modals::onNextDialog([button](QWidget *) { button->click(); });
        form1_->showMaximized();
    }

private slots:
    void init()
    {
        shell_ = std::make_unique<ShellFixture>();
        form1_ = create<TForm1>("Form1");
        create<TFormRes>("FormRes");
        create<TFormAbout>("FormAbout");
        fPath_ = create<TfPath>("fPath");
        // Filled here so that a later empty IniFile shows that the end of the program released it,
        // not that it was never made.
        IniFile = std::make_unique<TIniFile>(QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")));
    }

    void cleanup()
    {
        shell_.reset();
    }

    void firstShowingRunsStartupThenShowsMaximised()
    {
        QSignalSpy closed(form1_, &TForm1::closed);
        showAnswering(fPath_->bOk);
        QVERIFY(form1_->isVisible());
        QVERIFY(form1_->isMaximized());
        QCOMPARE(form1_->windowTitle(), QStringLiteral("Велмар"));
        QCOMPARE(CardSortField, QStringLiteral("id"));
        QCOMPARE(closed.count(), 0);

        // No answer is queued for this second showing, so it has to come up without the dialog.
        form1_->hide();
        form1_->show(); // only the first showing asks for the database
        QVERIFY(form1_->isVisible());
    }

    void cancelledChoiceClosesUnseenAndEndsProgram()
    {
        // Connected before the showing, because the window closes within it; a spy made afterwards
        // would count 0.
        QSignalSpy closed(form1_, &TForm1::closed);
        showAnswering(fPath_->bCancel);
        QVERIFY(!form1_->isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!IniFile);
    }

    void closingEndsProgramWithoutQuestion()
    {
        showAnswering(fPath_->bOk);
        // Made after the showing, so that the count of 1 belongs to close() alone.
        QSignalSpy closed(form1_, &TForm1::closed);
        QVERIFY(form1_->close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(Modals::boxes().isEmpty());
        QVERIFY(!IniFile);
    }

    void errorReportShowsErrorPrefixAndTitle()
    {
        Modals::answerBox(QMessageBox::Ok);
        // The text travels as the narrow string of what(), so the comparison below also covers its
        // conversion to QString.
        TApplication::handleException(std::make_exception_ptr(std::runtime_error("Таблица не найдена")));
        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QCOMPARE(box.text, QStringLiteral("ОШИБКА: Таблица не найдена"));
        QCOMPARE(box.caption, QStringLiteral("Велмар"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
    }

    void helpMenuShowsItsDialogsModally_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("resources") << "N6" << "FormRes";
        QTest::newRow("about") << "N5" << "FormAbout";
    }

    void helpMenuShowsItsDialogsModally()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        QString shown;
        // accept() ends the dialog so that trigger() can return; the reference to shown stays
        // valid because the dialog runs inside that call.
        Modals::onNextDialog([&shown](QWidget *modal) {
            shown = modal->objectName();
            qobject_cast<QDialog *>(modal)->accept();
        });
        form1_->findChild<QAction *>(item)->trigger();
        QCOMPARE(shown, dialog);
    }

    // The program's own help window, once for the program; nothing goes to the desktop.
    void helpOpensProgramsOwnHelpWindow()
    {
        DesktopStandIn desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        form1_->command(QStringLiteral("N4"))->trigger();
        form1_->command(QStringLiteral("N4"))->trigger();
        // Removed before the checks: a failing check returns at once and would leave the handler
        // pointing at a destroyed local object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(desktop.opened.isEmpty());
        const auto windows = form1_->findChildren<HelpWindow *>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Велмар: справка по программе"));
        QCOMPARE(windows.first()->book().folder(), Folders.programFolder() + QStringLiteral("/help"));
        windows.first()->close();
    }
};

VELMAR_TEST_MAIN(tst_TForm1)
#include "tst_TForm1.moc"
