/*
 * Builds a bar of icon buttons for a list and lays them out in wrapping rows or in one column. A
 * click goes through click(), which runs the handler stored for that button; movement and bookmark
 * buttons get theirs during construction, the others do nothing until setOnClick gives them one.
 * Signals of the data source run updateEnabling, which sets the movement and bookmark buttons by
 * the dataset's current row. buttons_ holds the bar order that layOut follows.
 */
#include "DBNavigator.h"

#include "DataSource.h"
#include "SlotGuard.h"
#include "TApplication.h"

#include <QEvent>

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    using G = NavigatorGlyphs;
    // The order of these calls is the bar's order, because makeButton appends to buttons_;
    // moveButton can change it later.
    _N = makeButton("_N", "Создать новую запись\r\nCtrl+Ins", G::New, true);
    _U = makeButton("_U", "Редактировать текущую запись\r\nEnter", G::Edit, true);
    _D = makeButton("_D", "Удалить текущую запись\r\nCtrl+Del", G::Delete, true);
    _nbLocate = makeButton("_nbLocate", "Поиск...\r\nF7\r\nCtrl+F", G::Locate, true);
    _nbCloseOpen = makeButton("_nbCloseOpen", "Обновить данные\r\nF5", G::Refresh, true);
    makeMovementButtons();
    _nbFilter = makeButton("_nbFilter", "Фильтр...\r\nCtrl+Q", G::Filter, false);
    _Report = makeButton("_Report", "Печать...\r\nCtrl+P", G::Print, false);
    _Edit = makeButton("_Edit", "Шаблон...", G::Template, false);
    _nbLock = makeButton("_nbLock", "Зафиксировать строку\r\n(заморозить сетку)\r\nF9", G::Lock, false);
    _nb1 = makeSpare("_nb1");
    _nb2 = makeSpare("_nb2");
    _ID = makeButton("_ID", "Запомнить запись,\r\nс которой переносятся ссылки", G::RememberSource, true);
    _UpdateID = makeButton("_UpdateID", "Перенести ссылки\r\nс ранее запомненной записи\r\nна текущую запись",
                           G::TransferLinks, true);
    _Info = makeButton("_Info", "Информация о ссылках\r\n(зависимые данные)", G::LinkInfo, true);
    updateEnabling();
}

QToolButton *DBNavigator::makeButton(const char *name, const QString &hint, NavigatorGlyphs::Glyph glyph, bool shown)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(buttonSize, buttonSize);
    button->setIcon(NavigatorGlyphs::icon(glyph));
    button->setToolTip(TApplication::displayText(hint));
    // A click leaves the keyboard focus where it was, so the user can go on with the keys in the
    // list.
    button->setFocusPolicy(Qt::NoFocus);
    button->setVisible(shown);
    // Installed after setVisible, so that building the bar does not trigger a layout for each
    // button.
    button->installEventFilter(this);
    // The handler is looked up at the moment of the click, so one bound later through setOnClick
    // works without a new connection.
    connect(button, &QToolButton::clicked, this, guarded([this, button] { click(button, button); }));
    buttons_ << button;
    return button;
}

QToolButton *DBNavigator::makeSpare(const char *name)
{
    QToolButton *button = makeButton(name, QString(), NavigatorGlyphs::New, false);
    // makeButton needs some glyph, so one is passed and then removed; a spare stays blank and
    // hidden until a host sets it up.
    button->setIcon(QIcon());
    return button;
}

// The bar's own buttons: they move on the dataset, repeating while held down.
void DBNavigator::makeMovementButtons()
{
    using G = NavigatorGlyphs;
    wwNavButton4 = makeButton("wwNavButton4", "Перейти\r\nк первой записи\r\nCtrl+Up", G::First, true);
    wwNavButton6 = makeButton("wwNavButton6", "Перейти\r\nна предыдущую запись\r\nUp", G::Prior, true);
    wwNavButton7 = makeButton("wwNavButton7", "Перейти\r\nна следующую запись\r\nDown", G::Next, true);
    wwNavButton9 = makeButton("wwNavButton9", "Перейти\r\nна последнюю запись\r\nCtrl+Down", G::Last, true);
    wwNavButton10 = makeButton("wwNavButton10", "Поставить закладку\r\nна текущую запись", G::SetBookmark, true);
    wwNavButton11 = makeButton("wwNavButton11", "Перейти по закладке", G::GotoBookmark, true);
    for (QToolButton *button : {wwNavButton4, wwNavButton6, wwNavButton7, wwNavButton9}) {
        // A held button sends further clicks after half a second, then ten a second, and each one
        // runs the handler again.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(500);
        button->setAutoRepeatInterval(100);
    }
    setOnClick(wwNavButton4, [this](QObject *) { first(); });
    setOnClick(wwNavButton6, [this](QObject *) { prior(); });
    setOnClick(wwNavButton7, [this](QObject *) { next(); });
    setOnClick(wwNavButton9, [this](QObject *) { last(); });
    setOnClick(wwNavButton10, [this](QObject *) { setBookmark(); });
    setOnClick(wwNavButton11, [this](QObject *) { gotoBookmark(); });
}

DataSource *DBNavigator::dataSource() const
{
    return dataSource_;
}

void DBNavigator::setDataSource(DataSource *dataSource)
{
    // Without this the former source would go on calling updateEnabling. dataSource_ is a
    // QPointer, so a source already destroyed reads as null here.
    if (dataSource_)
        disconnect(dataSource_, nullptr, this, nullptr);
    dataSource_ = dataSource;
    if (dataSource_) {
        connect(dataSource_, &DataSource::dataChange, this, &DBNavigator::updateEnabling);
        connect(dataSource_, &DataSource::stateChange, this, &DBNavigator::updateEnabling);
    }
    updateEnabling();
}

Dataset *DBNavigator::dataSet() const
{
    return dataSource_ ? dataSource_->dataSet() : nullptr;
}

void DBNavigator::setOnClick(QToolButton *button, ClickHandler handler)
{
    // A button has one handler: a second call replaces the first, and an empty function makes the
    // click do nothing.
    handlers_.insert(button, std::move(handler));
}

void DBNavigator::click(QToolButton *button, QObject *sender)
{
    // A copy is run, so a handler may rebind its own button without destroying the function being
    // executed.
    const ClickHandler handler = handlers_.value(button);
    if (handler)
        handler(sender);
}

void DBNavigator::first()
{
    if (Dataset *ds = dataSet(); ds && ds->isActive())
        ds->first();
}

void DBNavigator::prior()
{
    if (Dataset *ds = dataSet(); ds && ds->isActive())
        ds->prior();
}

void DBNavigator::next()
{
    if (Dataset *ds = dataSet(); ds && ds->isActive())
        ds->next();
}

void DBNavigator::last()
{
    if (Dataset *ds = dataSet(); ds && ds->isActive())
        ds->last();
}

void DBNavigator::setBookmark()
{
    Dataset *ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    // The owner is kept with the bookmark, since a bookmark is used only on the dataset it was
    // taken from. If that dataset is destroyed, the QPointer becomes null.
    bookmarkOwner_ = ds;
    bookmark_ = ds->bookmark();
    // Lets the button that goes to the bookmark react at once, without waiting for a signal from
    // the data source.
    updateEnabling();
}

void DBNavigator::gotoBookmark()
{
    Dataset *ds = dataSet();
    // The owner is compared first, so after a change of dataset the old bookmark is not even
    // passed to the new one.
    if (ds && ds == bookmarkOwner_ && ds->bookmarkValid(bookmark_))
        ds->gotoBookmark(bookmark_);
}

// By position rather than by the BOF and EOF marks, which a click into the grid clears.
void DBNavigator::updateEnabling()
{
    Dataset *ds = dataSet();
    const bool active = ds && ds->isActive();
    // With 5 records the rows are 0 to 4: on row 4 the test 4 < 4 turns off next and last, on row
    // 0 first and prior are off. An inactive dataset turns off all six buttons.
    const int row = active ? ds->currentRow() : -1;
    const int count = active ? ds->recordCount() : 0;
    wwNavButton4->setEnabled(active && row > 0);
    wwNavButton6->setEnabled(active && row > 0);
    wwNavButton7->setEnabled(active && row < count - 1);
    wwNavButton9->setEnabled(active && row < count - 1);
    wwNavButton10->setEnabled(active && count > 0);
    wwNavButton11->setEnabled(active && ds == bookmarkOwner_ && ds->bookmarkValid(bookmark_));
}

// Layout -------------------------------------------------------------------------------

void DBNavigator::moveButton(QToolButton *button, int position)
{
    if (!buttons_.removeOne(button))
        return;
    // The button is already taken out, so the position counts among the remaining ones: of 20
    // buttons 19 are left, and position 50 becomes 19, the end. A button that is not in the bar is
    // ignored.
    buttons_.insert(qBound(0, position, int(buttons_.size())), button);
    arrange();
}

void DBNavigator::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    arrange();
}

void DBNavigator::setMaxButtonsPerRow(int count)
{
    maxPerRow_ = qMax(0, count);
    arrange();
}

QList<QToolButton *> DBNavigator::shownButtons() const
{
    QList<QToolButton *> shown;
    for (QToolButton *button : buttons_) {
        // isHidden tells whether the button itself was hidden. isVisible would be false for every
        // button while the bar is not on screen, and the size hint would come out empty.
        if (!button->isHidden())
            shown << button;
    }
    return shown;
}

// Places the shown buttons for a width; gives the height they take.
int DBNavigator::layOut(int width, bool place) const
{
    const QList<QToolButton *> shown = shownButtons();
    if (shown.isEmpty())
        return 0;
    int x = 0;
    int y = 0;
    int inRow = 0;
    for (QToolButton *button : shown) {
        // In 60 pixels two buttons fit, as a third would end at 75, so five buttons take three
        // rows. The test x > 0 puts at least one button in a row even when the bar is narrower
        // than a button. A vertical bar starts a new row after every button.
        const bool full = orientation_ == Qt::Vertical ? inRow > 0
                                                       : (x > 0 && x + buttonSize > width) || (maxPerRow_ > 0 && inRow >= maxPerRow_);
        if (full) {
            x = 0;
            y += buttonSize;
            inRow = 0;
        }
        if (place)
            button->move(x, y);
        x += buttonSize;
        ++inRow;
    }
    // y is the top of the last row, so its height is still to be added.
    return y + buttonSize;
}

void DBNavigator::arrange()
{
    layOut(width(), true);
    // The number of rows may have changed, so the parent's layout has to ask for the size hints
    // again.
    updateGeometry();
}

QSize DBNavigator::sizeHint() const
{
    const int count = int(shownButtons().size());
    if (orientation_ == Qt::Vertical)
        return QSize(buttonSize, count * buttonSize);
    const int perRow = maxPerRow_ > 0 ? qMin(maxPerRow_, count) : count;
    // Seven buttons with at most 3 in a row give a width of 75, and layOut then finds three rows,
    // 75 pixels high.
    const int width = perRow * buttonSize;
    return QSize(width, layOut(width, false));
}

QSize DBNavigator::minimumSizeHint() const
{
    if (orientation_ == Qt::Vertical)
        return sizeHint();
    // A horizontal bar may shrink to one button's width because it wraps; a column cannot give up
    // any height.
    return QSize(buttonSize, buttonSize);
}

bool DBNavigator::hasHeightForWidth() const
{
    return orientation_ == Qt::Horizontal;
}

int DBNavigator::heightForWidth(int width) const
{
    return layOut(width, false);
}

void DBNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moves the buttons without asking for a new layout: the needed height was already available
    // to the parent through heightForWidth.
    layOut(width(), true);
}

bool DBNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // These events come when a button itself is shown or hidden, even while the bar is off screen.
    // The event is passed on, not consumed.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        arrange();
    return QWidget::eventFilter(watched, event);
}
