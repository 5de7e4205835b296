/*
 * Collects the operating-system version and the memory size and formats each for display.
 * Gathering and formatting are separate static calls without shared state, so osLine and
 * physicalMemoryText also work on values that don't come from the running machine.
 */
#include "SystemFigures.h"

#include <QLocale>
#include <QSysInfo>
#include <QVersionNumber>

#include <sys/utsname.h>
#include <unistd.h>

SystemFigures::OsVersion SystemFigures::currentOs()
{
    OsVersion os;
    os.platform = Platform::Kernel;
    utsname names {};
    os.kernelName = uname(&names) == 0 ? QString::fromLocal8Bit(names.sysname)
                                       : QSysInfo::kernelType();
    // Parsing stops at the first non-numeric part and missing numbers count as 0: 6.1.0-18-amd64
    // gives 6, 1 and 0.
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::kernelVersion());
    os.major = version.majorVersion();
    os.minor = version.minorVersion();
    os.build = quint32(version.microVersion());
    os.servicePack = QSysInfo::prettyProductName();
    return os;
}

QString SystemFigures::osLine(const OsVersion &os)
{
    QString name = QStringLiteral("Windows");
    quint32 build = os.build;
    switch (os.platform) {
    case Platform::Windows9x:
        // For example, 0x040A08AE holds 4.10 in its high word and leaves build 2222.
        build &= 0xFFFF; // the high word repeats the version
        break;
    case Platform::WindowsNT:
        name = QStringLiteral("Windows NT");
        break;
    case Platform::Kernel:
        name = os.kernelName;
        break;
    case Platform::Other:
        return QStringLiteral("%1 %2.%3").arg(name, QString::number(os.major),
                                              QString::number(os.minor));
    }
    const QString version = QStringLiteral("%1 %2.%3 (Build %4")
                                .arg(name, QString::number(os.major), QString::number(os.minor),
                                     QString::number(build));
    if (os.servicePack.isEmpty())
        return version + QLatin1Char(')');
    return version + QStringLiteral(": ") + os.servicePack + QLatin1Char(')');
}

quint64 SystemFigures::physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1; the result is then 0, shown as "0 KB".
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, so the product isn't limited to the range of long.
    return quint64(pages) * quint64(pageSize);
}

QString SystemFigures::physicalMemoryText(quint64 bytes)
{
    return QLocale().toString(bytes / 1024) + QStringLiteral(" KB");
}
