/*
 * Grabs windows into PNG files under one folder, held in a function-local static that setFolder
 * writes and picturePath reads. A tool sets the folder first, then shows a window and saves it.
 */
#include "Snapshots.h"

#include "TApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QString &pictureFolder()
{
    static QString folder;
    return folder;
}

} // namespace

namespace Snapshots {

bool startProgramTool(int argc, char *argv[])
{
    // The program folder, argv[1], is only counted here; using it is left to the tool.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <picture folder>\n", argv[0]);
        return false;
    }
    setFolder(QString::fromLocal8Bit(argv[2]));
    TApplication::setTitle(QStringLiteral("Велмар"));
    TApplication::installRussianUi();
    return true;
}

void setFolder(const QString &folder)
{
    pictureFolder() = folder;
    QDir().mkpath(folder);
}

QString picturePath(const QString &name)
{
    return QDir(pictureFolder()).filePath(name + QStringLiteral(".png"));
}

void settle()
{
    // A local loop of 300 ms, so that timers due within that time fire too.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget *window, const QString &name, bool screen)
{
    QCoreApplication::processEvents();
    window->grab().save(picturePath(name));
    if (screen)
        QGuiApplication::primaryScreen()->grabWindow(0).save(picturePath(name + QStringLiteral("-screen")));
    // The size is in Qt's device-independent units; on a scaled screen the PNG can have more
    // pixels.
    std::printf("%s: %dx%d\n", qPrintable(name), window->width(), window->height());
}

void saveSettled(QWidget *window, const QString &name, bool screen)
{
    settle();
    save(window, name, screen);
}

} // namespace Snapshots
