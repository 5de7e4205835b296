/*
 * Shows the rows of a lookup model in a pop-up table under its combo and reports the user's
 * movement and choice by row number. showUnder fits the columns, sizes the table and places it;
 * keyPressEvent then sorts the keys into those for the list, those that close it and those passed
 * to the combo. Choosing hides the list before chosen is emitted, whether by mouse or by key.
 */
#include "LookupDropDown.h"

#include "LookupListModel.h"
#include "SlotGuard.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

LookupDropDown::LookupDropDown(LookupListModel *model, QWidget *combo)
    : QTableView(combo), combo_(combo)
{
    // The Popup flag makes the table a window of its own, although the combo remains its parent
    // and owner.
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(combo);
    setModel(model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableView::clicked, this, guarded([this](const QModelIndex &index) {
        hide();
        emit chosen(index.row());
    }));
}

void LookupDropDown::showUnder(int rows, bool titles, bool lines)
{
    horizontalHeader()->setVisible(titles);
    setShowGrid(lines);
    // The order matters: sizeFor adds up the fitted column widths, and placeUnderCombo needs the
    // final size.
    fitColumns();
    const int count = model()->rowCount();
    // Eight rows asked for with three records give three lines; an empty list still gets one.
    resize(sizeFor(qMax(1, qMin(rows, count))));
    placeUnderCombo();
    show();
    if (currentIndex().isValid())
        scrollTo(currentIndex(), PositionAtCenter);
}

int LookupDropDown::currentRowIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void LookupDropDown::setCurrentRowIndex(int row)
{
    // A row out of range, such as -1 for no match, clears the selection, so that Enter then closes
    // the list without choosing.
    if (row < 0 || row >= model()->rowCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    selectRow(row);
    scrollTo(index);
}

void LookupDropDown::keyPressEvent(QKeyEvent *event)
try {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QTableView::keyPressEvent(event);
        // Sent after the table has moved, so the row is the new one; at the end of the list the
        // same row is reported again.
        if (currentRowIndex() >= 0)
            emit highlighted(currentRowIndex());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        hide();
        if (currentRowIndex() >= 0)
            emit chosen(currentRowIndex());
        return;
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        hide();
        if (currentRowIndex() >= 0)
            emit chosen(currentRowIndex());
        // The choice is reported first and the key passed on second, so the combo has heard of the
        // chosen row before it handles the Tab.
        QApplication::sendEvent(combo_, event);
        return;
    default:
        // The list stays open here, and the combo handles the key before sendEvent returns.
        QApplication::sendEvent(combo_, event);
        return;
    }
} catch (...) {
    eventFailed(event);
}

// A character is as wide as an average capital letter: the lists are mostly names
// in capitals.
void LookupDropDown::fitColumns()
{
    // The cast is unchecked and relies on the constructor's model staying in place; a model of
    // another type must not be set.
    const auto *list = static_cast<LookupListModel *>(model());
    const QString capitals = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ");
    const int characterWidth = fontMetrics().horizontalAdvance(capitals) / int(capitals.size());
    for (int column = 0; column < list->columnCount(); ++column)
        setColumnWidth(column, list->columns().at(column).width * characterWidth + 8);
}

QSize LookupDropDown::sizeFor(int rows) const
{
    // Room for the vertical scroll bar is always included, so it does not cover the last column
    // when it appears; there is no horizontal bar to reach hidden text.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model()->columnCount(); ++column)
        width += columnWidth(column);
    int height = 2 * frameWidth() + rows * verticalHeader()->defaultSectionSize();
    if (!horizontalHeader()->isHidden()) // the list itself may not be shown yet
        height += horizontalHeader()->sizeHint().height();
    return QSize(qMax(width, combo_->width()), height);
}

void LookupDropDown::placeUnderCombo()
{
    QPoint at = combo_->mapToGlobal(QPoint(0, combo_->height()));
    if (const QScreen *screen = combo_->screen()) {
        const QRect available = screen->availableGeometry();
        if (at.y() + height() > available.bottom())
            at.setY(combo_->mapToGlobal(QPoint(0, 0)).y() - height());
        // On a screen from 0 to 1919 a list 300 wide starts at 1619 at most. A list wider than the
        // screen starts at its left edge, so the first column stays visible.
        at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() - width())));
    }
    move(at);
}
