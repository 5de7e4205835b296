#pragma once

#include "GridColumn.h"
#include "SharedQuery.h"

#include <QDialog>
#include <QList>

class QVBoxLayout;
class TFrameM;

// The list window of a reference book: one browse frame filling the window over the
// book's query of the shared data module, with the frame's own command bar; Create and
// Edit open the book's record dialog. The window is shown modally.
class TfSpravList : public QDialog
{
    Q_OBJECT

public:
    TFrameM *FrameM1;

protected:
    // The window's caption, the frame's group title, the query of DMSprav, the record
    // dialog's name and the grid's columns.
    TfSpravList(const QString &caption, const QString &groupTitle, SharedQuery::Name query,
                const QString &dialogName, const QList<GridColumn> &columns, QWidget *parent);

    QVBoxLayout *windowLayout() const { return layout_; }

private:
    void fitWidthToColumns(const QList<GridColumn> &columns);

    QVBoxLayout *layout_;
};
