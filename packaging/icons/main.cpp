// velmar-icons: the program's picture (ProgramPicture, the one of its windows) as the
// icon files of the desktop's hicolor theme, drawn at build time:
//   <folder>/scalable/apps/velmar.svg and <folder>/<n>x<n>/apps/velmar.png.
#include "ProgramPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The picture with the program's name, as the About window shows it.
constexpr int scalableSide = 256;
constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeSvg(const QString &folder)
{
    const QString path = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(path))
        return false;
    QSvgGenerator svg;
    svg.setFileName(path + QStringLiteral("/velmar.svg"));
    svg.setSize(QSize(scalableSide, scalableSide));
    svg.setViewBox(QRect(0, 0, scalableSide, scalableSide));
    svg.setTitle(QStringLiteral("Велмар"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    ProgramPicture::paint(painter, QRectF(0, 0, scalableSide, scalableSide));
    return painter.end();
}

bool writePng(const QString &folder, int side)
{
    const QString path = folder + QStringLiteral("/%1x%1/apps").arg(side);
    return QDir().mkpath(path)
        && ProgramPicture::pixmap(QSize(side, side)).save(path + QStringLiteral("/velmar.png"), "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmar-icons <hicolor folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool written = writeSvg(folder);
    for (int side : sizes)
        written = written && writePng(folder, side);
    if (!written) {
        std::fprintf(stderr, "velmar-icons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
