/*
 * Checks that the about dialog takes its texts while it is constructed, from the main window's
 * title, the project's version and the system figures, and that it can also be made without a main
 * window.
 */
#include "ApplicationComponents.h"
#include "SystemFigures.h"
#include "TFormAbout.h"
#include "VelmarTestMain.h"

#include <QLabel>
#include <QTest>
#include <QTextEdit>

class tst_TFormAbout : public QObject
{
    Q_OBJECT

private slots:
    // Removes the main window registered by one test, so that the other really runs without it.
    void cleanup() { ApplicationComponents::destroyAll(); }

    void filledOnceWhenCreated()
    {
        auto *mainWindow = new QWidget;
        mainWindow->setObjectName(QStringLiteral("Form1"));
        mainWindow->setWindowTitle(QStringLiteral("Велмар"));
        ApplicationComponents::add(mainWindow);

        TFormAbout about;
        // Changed only after the dialog exists: the label must keep the title it read during
        // construction.
        mainWindow->setWindowTitle(QStringLiteral("Велмар (изменено)"));
        QCOMPARE(about.lName->text(), QStringLiteral("Велмар"));
        QCOMPARE(about.Label2->text(), QStringLiteral("v" VELMAR_VERSION)); // the project's version
        QCOMPARE(about.OS->text(), SystemFigures::osLine(SystemFigures::currentOs()));
        QCOMPARE(about.PhysMem->text(),
                 SystemFigures::physicalMemoryText(SystemFigures::physicalMemoryBytes()));
        QCOMPARE(about.Label1->text(), QStringLiteral("Доступная физическая память:"));
        QVERIFY(about.Memo1->isReadOnly());
    }

    void withoutMainWindowNameIsEmpty()
    {
        TFormAbout about;
        QVERIFY(about.lName->text().isEmpty());
    }
};

VELMAR_TEST_MAIN(tst_TFormAbout)
#include "tst_TFormAbout.moc"
