#pragma once

#include "TfSpravList.h"

class QPushButton;
class QWidget;

// The natural persons, the consignors: a wide list with its names standing still
// while the other columns scroll, titles of two centred lines, and a bar at the foot
// with "Закрыть". It is reached from the main menu and from the card dialog.
class TfFizList : public TfSpravList
{
    Q_OBJECT

public:
    explicit TfFizList(QWidget *parent = nullptr);

    QWidget *Panel1;
    QPushButton *bClose;

    void bCloseClick();

private:
    void createCloseBar();
};
