#pragma once

#include "SharedQuery.h"

#include <QDialog>

class QSplitter;
class TFrameM;

// Addresses: the cities on the left and, on the right, the streets of the city that is
// current on the left (the shared data module re-reads them at every move). Each list
// has its command bar standing on its left; a splitter shares the width between them.
// A new street belongs to the current city. The window is shown modally, from the main
// menu and from the person dialog.
class TfAdress : public QDialog
{
    Q_OBJECT

public:
    explicit TfAdress(QWidget *parent = nullptr);

    QSplitter *Splitter1;
    TFrameM *FrameM1; // cities, qGorod
    TFrameM *FrameM2; // streets of the current city, qStreet

private:
    TFrameM *createPane(const char *name, const QString &title, SharedQuery::Name query,
                        const QString &dialogName, int nameWidth);
};
