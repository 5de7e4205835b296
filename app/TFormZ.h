#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The splash window, shown while the program creates its windows: borderless,
// the size of its picture, centred on the desktop, with a one-line caption at
// its foot in bold blue on white.
class TFormZ : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pictureWidth = 211;
    static constexpr int pictureHeight = 319;

    explicit TFormZ(QWidget *parent = nullptr);

    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

    QLabel *Image1;
    QLabel *Caption;
};

// The splash window while it exists: from the entry's step 5 to the first step
// of the start-up sequence, which destroys it.
inline QPointer<TFormZ> FormZ;
