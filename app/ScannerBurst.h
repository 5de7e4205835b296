#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QKeyEvent;
class QWidget;

// Tells a barcode scanner from the user's typing in one window. A scanner types like a
// keyboard, but fast: the digits of a code and Enter (or a line feed), a few
// milliseconds apart, where a person needs a hundred or more between two keys.
// Installed on the application, it holds back every digit typed in the window while the
// next key may still follow within maxGap; a run of at least minDigits digits closed by
// Enter, every key within maxGap of the one before, is a scan: the keys are dropped and
// scanned() hands on the digits. Anything else is typing: the digits held back go to the
// control they were typed in, in order, before the key that showed it (or once the
// release timer has run out), so a person notices a delay of some 60 ms at most.
// docs/main-window.md gives the reasons for the figures.
class ScannerBurst : public QObject
{
    Q_OBJECT

public:
    // The moment of a key in milliseconds; by default the time the window system gave
    // the key (when it gave one), else the time it is handled.
    using Clock = std::function<qint64(const QKeyEvent &event)>;

    static constexpr int maxGap = 40;   // ms from one key of a scan to the next
    static constexpr int minDigits = 6; // digits before the Enter of a scan

    explicit ScannerBurst(QWidget *window, QObject *parent = nullptr);
    ~ScannerBurst() override;

    void setClock(Clock clock);
    // Hands the digits held back to their control now.
    void release();
    // Digits held back at the moment.
    QString held() const;

signals:
    void scanned(const QString &digits);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldKey
    {
        QPointer<QWidget> target;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    bool keyPress(QWidget *target, QKeyEvent *event);
    bool inWindow(const QWidget *target) const;
    static bool isDigit(const QKeyEvent *event);
    static bool isEnter(const QKeyEvent *event);

    QPointer<QWidget> window_;
    Clock clock_;
    QList<HeldKey> held_;
    qint64 lastKeyAt_ = 0;
    bool releasing_ = false;
    QTimer releaseTimer_;
};
