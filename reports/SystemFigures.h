#pragma once

#include <QString>

// The figures of the running system that the About dialog shows: the
// operating-system line and the physical memory.
class SystemFigures
{
public:
    enum class Platform {
        Windows9x,  // the 95/98/Me line
        WindowsNT,
        Kernel,     // any other system that names its kernel, e.g. Linux
        Other,
    };

    struct OsVersion
    {
        Platform platform = Platform::Other;
        QString kernelName;  // for Platform::Kernel
        int major = 0;
        int minor = 0;
        quint32 build = 0;
        QString servicePack; // for a kernel: the distribution's name
    };

    // The running system: the kernel's name and version numbers, the
    // distribution's name in place of the service pack.
    static OsVersion currentOs();

    // "Windows NT 5.1 (Build 2600: Service Pack 2)", "Linux 6.1 (Build 0: Debian
    // GNU/Linux 12 (bookworm))", "Windows 4.10 (Build 2222)", "Windows 3.1".
    static QString osLine(const OsVersion &os);

    static quint64 physicalMemoryBytes();

    // Whole kilobytes with the default locale's digit grouping, then " KB".
    static QString physicalMemoryText(quint64 bytes);
};
