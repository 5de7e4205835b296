/*
 * Assembles a list window from what a subclass passes in: the query feeds the frame, the dialog
 * name tells it which record dialog to use, and the columns shape both the grid and the window's
 * width. Subclasses may change the frame afterwards.
 */
#include "TfSpravList.h"

#include "DataSource.h"
#include "Dataset.h"
#include "SharedModules.h"
#include "TFrameM.h"

#include <QVBoxLayout>

namespace {

// Room beside the columns: the record indicator, the scroll bar and the margins.
constexpr int besideColumns = 90;
constexpr int narrowest = 480;
constexpr int listHeight = 540;

} // namespace

TfSpravList::TfSpravList(const QString &caption, const QString &groupTitle, SharedQuery::Name query,
                         const QString &dialogName, const QList<GridColumn> &columns, QWidget *parent)
    : QDialog(parent), layout_(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    layout_->setContentsMargins(4, 4, 4, 4);
    FrameM1 = new TFrameM(this);
    FrameM1->setObjectName(QStringLiteral("FrameM1"));
    FrameM1->setDataSet(SharedModules::dataset(query));
    FrameM1->gbMain->setTitle(groupTitle);
    FrameM1->NameForm->setText(dialogName);
    FrameM1->_g->setColumns(columns);
    FrameM1->_sb->setText(1, QStringLiteral("Сортировка: наименование"));
    layout_->addWidget(FrameM1, 1);
    fitWidthToColumns(columns);
}

void TfSpravList::fitWidthToColumns(const QList<GridColumn> &columns)
{
    int chars = 0;
    for (const GridColumn &column : columns)
        chars += column.width;
    // Columns taking 300 pixels give 390, so the minimum of 480 wins; columns taking 500 give a
    // window 590 wide.
    resize(qMax(narrowest, FrameM1->_g->pixelsForChars(chars) + besideColumns), listHeight);
}
