#pragma once

#include <QWidget>

class QProgressBar;

// "FormProgressBar": the borderless window, centred on the desktop, that shows how far
// ReopenAllQueries has come. It is created at start-up and kept for the life of the
// program.
class TFormProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit TFormProgressBar(QWidget *parent = nullptr);
    ~TFormProgressBar() override;

    QProgressBar *PB;

protected:
    void showEvent(QShowEvent *event) override;
};

// The window created at start-up (null before and after).
extern TFormProgressBar *FormProgressBar;
