#include "TForm1.h"

#include "ApplicationComponents.h"
#include "ShellOpen.h"
#include "StartupSequence.h"
#include "TApplication.h"
#include "ProgramValues.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Велмар"));
    resize(668, 553);
    setCentralWidget(new QWidget(this));

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    createHelpMenu();

    TApplication::setOnException([this](const QString &message) {
        ApplicationEvents1Exception(message);
    });
}

TForm1::~TForm1()
{
    TApplication::setOnException(nullptr);
}

void TForm1::createHelpMenu()
{
    mHelp = MainMenu1->addMenu(QStringLiteral("Помощь"));
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelp->menuAction()->setStatusTip(
        QStringLiteral("Меню \"Помощь\" - здесь можно получить справку по программе"));

    const auto addItem = [this](const char *name, const QString &text, const QString &hint) {
        QAction *item = mHelp->addAction(text);
        item->setObjectName(QLatin1String(name));
        item->setStatusTip(hint);
        return item;
    };
    N4 = addItem("N4", QStringLiteral("Справка"),
                 QStringLiteral("Выводит справочную систему по программе"));
    N6 = addItem("N6", QStringLiteral("Ресурсы программы"),
                 QStringLiteral("Данные о ресурсах программы"));
    mHelp->addSeparator();
    N5 = addItem("N5", QStringLiteral("О программе"), QStringLiteral("Данные о программе"));

    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(N5, &QAction::triggered, this, &TForm1::N5Click);
}

void TForm1::ApplicationEvents1Exception(const QString &message)
{
    TApplication::messageBox(QStringLiteral("ОШИБКА:") + message);
}

void TForm1::setVisible(bool visible)
{
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (!FormShow()) {
            close();
            return;
        }
    }
    QMainWindow::setVisible(visible);
}

bool TForm1::FormShow()
{
    return StartupSequence().run();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    emit closed();
}

// Nothing is asked and nothing else is saved: the lists keep their layouts
// themselves, and the dialogs wrote their records when the user saved them.
void TForm1::FormClose()
{
    IniFile.reset();
}

// A missing help file or viewer gives no message of the program's own.
void TForm1::N4Click()
{
    ShellOpen(QCoreApplication::applicationDirPath() + QStringLiteral("/help.chm"), QString(),
              QString(), SW_SHOWNORMAL);
}

void TForm1::N5Click()
{
    if (auto *dialog = ApplicationComponents::find<QDialog>(QStringLiteral("FormAbout")))
        dialog->exec();
}

void TForm1::N6Click()
{
    if (auto *dialog = ApplicationComponents::find<QDialog>(QStringLiteral("FormRes")))
        dialog->exec();
}
