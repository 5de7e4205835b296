#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Велмар"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Велмар"));
    window.showMaximized();
    return app.exec();
}
