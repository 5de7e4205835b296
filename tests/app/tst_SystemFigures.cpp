/*
 * Checks the texts that describe the operating system and the memory. Version lines are built from
 * hand-filled OsVersion values, so Windows forms are tested on any machine, and one test reads the
 * running system. Memory texts are compared using the current locale's group separator, and a
 * separate test pins that locale to Russian.
 */
#include "SystemFigures.h"
#include "VelmarTestMain.h"

#include <QLocale>
#include <QSysInfo>
#include <QTest>

using Platform = SystemFigures::Platform;

class tst_SystemFigures : public QObject
{
    Q_OBJECT

private slots:
    void osLine_data()
    {
        // The enum travels through the table as an int and is cast back in the test, which spares
        // registering it as a metatype.
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("kernelName");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<quint32>("build");
        QTest::addColumn<QString>("servicePack");
        QTest::addColumn<QString>("line");
        QTest::newRow("NT with service pack")
            << int(Platform::WindowsNT) << "" << 5 << 1 << 2600u << "Service Pack 2"
            << "Windows NT 5.1 (Build 2600: Service Pack 2)";
        QTest::newRow("NT without service pack")
            << int(Platform::WindowsNT) << "" << 5 << 1 << 2600u << ""
            << "Windows NT 5.1 (Build 2600)";
        // The low word of 0x040A08AE is 0x08AE, which is 2222; the high word holds the version, 4
        // and 10. The spaces around "A" are kept, hence the two after the colon.
        QTest::newRow("98 keeps the low word of the build")
            << int(Platform::Windows9x) << "" << 4 << 10 << 0x040A08AEu << " A "
            << "Windows 4.10 (Build 2222:  A )";
        QTest::newRow("Linux with its distribution")
            << int(Platform::Kernel) << "Linux" << 6 << 1 << 119u << "Debian GNU/Linux 12 (bookworm)"
            << "Linux 6.1 (Build 119: Debian GNU/Linux 12 (bookworm))";
        QTest::newRow("kernel without distribution")
            << int(Platform::Kernel) << "Linux" << 6 << 18 << 44u << "" << "Linux 6.18 (Build 44)";
        // Build and service pack are filled in here to show that they are left out of the line.
        QTest::newRow("other platform: version only")
            << int(Platform::Other) << "" << 3 << 1 << 511u << "Win32s" << "Windows 3.1";
    }

    void osLine()
    {
        QFETCH(int, platform);
        QFETCH(QString, kernelName);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(quint32, build);
        QFETCH(QString, servicePack);
        QFETCH(QString, line);
        SystemFigures::OsVersion os;
        os.platform = Platform(platform);
        os.kernelName = kernelName;
        os.major = major;
        os.minor = minor;
        os.build = build;
        os.servicePack = servicePack;
        QCOMPARE(SystemFigures::osLine(os), line);
    }

    void runningSystemNamesKernelAndDistribution()
    {
        const SystemFigures::OsVersion os = SystemFigures::currentOs();
        QCOMPARE(os.platform, Platform::Kernel);
        // QSysInfo::kernelType() is in lower case, so the name is lowered for the comparison only.
        QCOMPARE(os.kernelName.toLower(), QSysInfo::kernelType());
        QCOMPARE(os.servicePack, QSysInfo::prettyProductName());
        QVERIFY(SystemFigures::osLine(os).startsWith(os.kernelName + QLatin1Char(' ')));
    }

    void memoryInWholeKilobytesGrouped_data()
    {
        const auto grouped = [](const QStringList &groups) {
            return groups.join(QLocale().groupSeparator()) + QStringLiteral(" KB");
        };
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // 2^30 bytes / 1024 = 1048576 KB, split into groups of three digits.
        QTest::newRow("1 GB") << (quint64(1) << 30) << grouped({"1", "048", "576"});
        // One byte short of 1000 KB: rounding would give 1 000, dropping the remainder gives 999.
        QTest::newRow("remainder dropped") << quint64(1024 * 999 + 1023) << grouped({"999"});
        QTest::newRow("first group") << quint64(1024 * 1000) << grouped({"1", "000"});
        // The cast comes before the shift because 16 << 30 does not fit an int.
        QTest::newRow("16 GB") << (quint64(16) << 30) << grouped({"16", "777", "216"});
    }

    void memoryInWholeKilobytesGrouped()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SystemFigures::physicalMemoryText(bytes), text);
    }

    void russianGroupingIsASpace()
    {
        QCOMPARE(QLocale().language(), QLocale::Russian);
        // isSpace() also accepts a no-break space, so the test does not depend on which kind the
        // locale data uses.
        QVERIFY(QLocale().groupSeparator().at(0).isSpace());
    }
};

VELMAR_TEST_MAIN(tst_SystemFigures)
#include "tst_SystemFigures.moc"
