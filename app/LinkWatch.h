#pragma once

#include <QObject>
#include <QTimer>

class Connection;
class LinkNotice;
class QLabel;
class TForm1;

// What the main window does when the link to the server breaks and comes back. While it
// is down: a note at the right end of the menu bar and one notice (LinkNotice), never a
// box per list or per action; an action that the broken link refuses brings the notice
// back instead of a box of its own. Once it is back: the note says so for a while, the
// notice closes, and the lists are read again with their current records kept
// (RereadQueriesKeepingRecords) as soon as no dialog is open and no list is being
// edited, so that an open dialog keeps what was typed and saves it.
class LinkWatch : public QObject
{
    Q_OBJECT

public:
    LinkWatch(TForm1 *window, Connection *connection);
    ~LinkWatch() override;

    static QString lostNote() { return QStringLiteral("Нет связи с сервером: подключение…"); }
    static QString backNote() { return QStringLiteral("Связь с сервером восстановлена"); }
    // How long the note says that the link is back.
    static constexpr int backNoteMs = 8000;

    QLabel *note() const { return note_; }
    LinkNotice *notice() const { return notice_; }

    // The notice once more, while the link is down.
    void remind();

private:
    void linkLost();
    void linkRestored();
    void rereadWhenFree();
    void showNote(const QString &text, const QString &colour);
    bool takesError(std::exception_ptr error);

    TForm1 *window_;
    Connection *connection_;
    QLabel *note_;
    LinkNotice *notice_;
    QTimer reread_;
    QTimer noteFade_;
};
