#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The one notice of a broken link to the server: a small window at the top right of the
// main window that says the link is lost, that the program is connecting again, and that
// an open dialog keeps what was typed. It does not take the focus from where the clerk
// types (a dialog's field, a list), and it closes by itself once the link is back.
class LinkNotice : public QFrame
{
    Q_OBJECT

public:
    explicit LinkNotice(QWidget *mainWindow);

    static QString title() { return QStringLiteral("Нет связи с сервером"); }
    static QString text();

    // Shown at the main window's top right corner, without taking the focus.
    void showBesideWindow();

    QLabel *message;
    QPushButton *bClose;
};
