#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a step once a window has painted for the first time (the step's events come
// after the painting's), or after a second when it has not, or at once without a window.
// The start reads the reference books this way, after the main window shows its lists.
class FirstPaintWatch : public QObject
{
public:
    static void then(QWidget *window, std::function<void()> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaintWatch(QWidget *window, std::function<void()> step);
    void runOnce();

    QWidget *window_;
    std::function<void()> step_;
};
