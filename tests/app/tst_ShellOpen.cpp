#include "ShellOpen.h"
#include "VelmarTestMain.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

class DesktopStandIn : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Qt finds this by the string "open" given to setUrlHandler, so it has to stay a slot taking
    // one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class tst_ShellOpen : public QObject
{
    Q_OBJECT

private:
    DesktopStandIn desktop_;

private slots:
    void init()
    {
        desktop_.opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop_, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop_, "open");
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void opensWithDesktopApplication_data()
    {
        // 5 + 90 + 16 characters make 111, so a path cut at 80 would give a different URL.
        const QString deep = QStringLiteral("/srv/") + QString(90, QLatin1Char('x'))
                             + QStringLiteral("/Велмар/help.chm");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("absolute") << "/opt/Велмар/help.chm" << ""
                                  << QUrl::fromLocalFile("/opt/Велмар/help.chm");
        QTest::newRow("absolute ignores directory") << "/opt/help.chm" << "/tmp"
                                                    << QUrl::fromLocalFile("/opt/help.chm");
        QTest::newRow("relative in directory") << "xlReports/Акт.xlsx" << "/opt/Велмар"
                                               << QUrl::fromLocalFile("/opt/Велмар/xlReports/Акт.xlsx");
        QTest::newRow("longer than 80 characters, whole") << deep << "" << QUrl::fromLocalFile(deep);
        QTest::newRow("web address") << "https://example.org/" << "" << QUrl("https://example.org/");
    }

    void opensWithDesktopApplication()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        QFETCH(QUrl, url);
        // As with ShellExecute, a result above 32 means success; the list compared next also fails
        // if the URL is opened twice.
        QVERIFY(ShellOpen(fileName, QString(), directory, SW_SHOWNORMAL) > 32);
        QCOMPARE(desktop_.opened, QList<QUrl>{url});
    }
};

VELMAR_TEST_MAIN(tst_ShellOpen)
#include "tst_ShellOpen.moc"
