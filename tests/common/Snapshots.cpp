#include "Snapshots.h"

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
    std::printf("%s: %dx%d\n", qPrintable(name), window->width(), window->height());
}

void saveSettled(QWidget *window, const QString &name, bool screen)
{
    settle();
    save(window, name, screen);
}

} // namespace Snapshots
