#include "Snapshots.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QString &pictureFolder()
{
    static QString folder;
    return folder;
}

QString picturePath(const QString &name)
{
    return QDir(pictureFolder()).filePath(name + QStringLiteral(".png"));
}

} // namespace

namespace Snapshots {

void setFolder(const QString &folder)
{
    pictureFolder() = folder;
    QDir().mkpath(folder);
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget *window, const QString &name, bool screen)
{
    settle();
    window->grab().save(picturePath(name));
    if (screen)
        QGuiApplication::primaryScreen()->grabWindow(0).save(picturePath(name + QStringLiteral("-screen")));
    std::printf("%s: %dx%d\n", qPrintable(name), window->width(), window->height());
}

void typeText(QWidget *control, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace Snapshots
