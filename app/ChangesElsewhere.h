#pragma once

#include "ChangeNotice.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

class Connection;
class TForm1;

// What the main window does when another workstation saves on the same store (a
// server's; the file has no other workstations): the card list's rows of the cards that
// changed are read again in place, with their stock colours, the user's current card and
// sorting kept; the current card's goods and movements are read again when they are the
// ones that changed (through the card list's data change, as after a save here); and the
// card pane's status bar says that data changed elsewhere until the card list is read
// again (F5, "Обновить все"). While a dialog is open or a list is being edited the
// notices wait, so that nothing the user is typing is closed under them.
class ChangesElsewhere : public QObject
{
    Q_OBJECT

public:
    ChangesElsewhere(TForm1 *window, Connection *connection);

    static QString note() { return QStringLiteral("Данные изменены на другом рабочем месте"); }

    void noticesCame(const QList<ChangeNotice> &notices);

private:
    void follow();
    void refreshCards();

    TForm1 *window_;
    QSet<qint64> cards_;
    QTimer timer_;
};
