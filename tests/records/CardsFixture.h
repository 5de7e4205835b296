#pragma once

#include "MainWindowFixture.h"

#include <QList>

class StatusPanelBar;
class TfCard;
class TfFilterCard;
class TfFiz;
class TfFizList;

// The main window on its small store (see MainWindowFixture for the five cards and
// their goods), with the card dialog, the card filter and the persons' windows
// registered by name beside it.
class CardsFixture
{
public:
    CardsFixture();

    // The card numbers of the card list, in its order.
    QList<int> cardIds() const;
    // The card pane's status bar.
    StatusPanelBar *cardStatus() const;

    MainWindowFixture main;
    TfFiz *fFiz;
    TfFizList *fFizList;
    TfCard *fCard;
    TfFilterCard *fFilterCard;
};
