/*
 * Builds the filter window in code and turns its controls into a selection inside the card list's
 * SQL. Ticks and the switch reach cbFilterOn directly, typed text through typingPause; from there
 * ApplyCardFilter gathers the criteria, compares the resulting selection with AppliedFilter and
 * reopens qCardGrid only when they differ. Clearing and closing both turn the switch off, so the
 * whole list comes back by that same path. The main window and its card pane are looked up by name
 * at each use and may be absent; the status text and the placing beside the list are then skipped.
 */
#include "TfFilterCard.h"

#include "ApplicationComponents.h"
#include "CardListStatement.h"
#include "ComponentOwnership.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DialogLayout.h"
#include "ProgramValues.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "TFrameM.h"
#include "TRxSwitch.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace DialogLayout;

namespace {

constexpr int statusFilterPanel = 2;
constexpr int typingPauseMs = 300;
const QString placeSection = QStringLiteral("fFilterCard");
const QColor clRed(255, 0, 0);
const QColor clGray(128, 128, 128);

QLabel *dash(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("-"), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void setBold(QWidget *widget, int pointSizeDelta = 0)
{
    QFont font = widget->font();
    font.setBold(true);
    if (pointSizeDelta != 0)
        font.setPointSize(font.pointSize() + pointSizeDelta);
    widget->setFont(font);
}

// The card pane's status bar of the main window, when there is one.
StatusPanelBar *cardPaneStatus()
{
    // Looked up at each call rather than kept, so no pointer outlives the main window. The panel
    // count must exceed the index, so a bar needs at least three panels; in other cases the result
    // is null and the caller writes nothing.
    QObject *mainWindow = ApplicationComponents::find(QStringLiteral("Form1"));
    auto *cards = mainWindow ? mainWindow->findChild<TFrameM *>(QStringLiteral("FrameM1")) : nullptr;
    return cards && cards->_sb->panelCount() > statusFilterPanel ? cards->_sb : nullptr;
}

} // namespace

TfFilterCard::TfFilterCard(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Фильтр [Учетные карточки]"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    // The window takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    createCardGroup();
    createGoodsGroup();
    layout->addWidget(gbCard);
    layout->addWidget(gbTovar);
    layout->addWidget(createFoot());

    // Connecting needs every control to exist. The clearing in FormCreate comes last, and with the
    // switch off it yields an empty selection equal to the initial AppliedFilter, so building the
    // window does not read the card list.
    connectCriteria();
    FormCreate();
}

// The program may end with the window shown: its place is kept all the same.
TfFilterCard::~TfFilterCard()
{
    // The base destructor hides the window too late for this class's hideEvent to be called, so
    // the place has to be written here.
    if (isVisible())
        keepPlace();
}

void TfFilterCard::createCardGroup()
{
    gbCard = new QGroupBox(QStringLiteral("Учетная карточка"), this);
    gbCard->setObjectName(QStringLiteral("gbCard"));
    auto *grid = new QGridLayout(gbCard);
    // Columns 1 and 3 hold the two ends of a range with the dash in column 2. Column 4 takes the
    // spare width, and the consignor's combo spans all of them to use it.
    grid->setColumnStretch(4, 1);

    ID1 = createSpinEdit(gbCard, "ID1", 0, 12);
    Id2 = createSpinEdit(gbCard, "Id2", 0, 12);
    // As wide as the dates below them, so that the two ranges line up.
    for (TwwDBSpinEdit *edit : {ID1, Id2})
        edit->setFixedWidth(dateWidth(edit));
    addLabel(grid, 0, 0, QStringLiteral("Номер"), ID1);
    grid->addWidget(ID1, 0, 1);
    grid->addWidget(dash(gbCard), 0, 2);
    grid->addWidget(Id2, 0, 3);

    DateZ1 = createDatePicker(gbCard, "DateZ1");
    DateZ2 = createDatePicker(gbCard, "DateZ2");
    addLabel(grid, 1, 0, QStringLiteral("Дата"), DateZ1);
    grid->addWidget(DateZ1, 1, 1);
    grid->addWidget(dash(gbCard), 1, 2);
    grid->addWidget(DateZ2, 1, 3);

    Fiz = createLookup(gbCard, "Fiz", SharedQuery::qFiz, 10);
    Fiz->addColumn(QStringLiteral("Name"), 40, QStringLiteral("Фамилия Имя Отчество"));
    Fiz->addColumn(QStringLiteral("DR"), 10, QStringLiteral("Дата~рождения"));
    Fiz->addColumn(QStringLiteral("lGorod"), 15, QStringLiteral("Город"));
    Fiz->addColumn(QStringLiteral("lStreet"), 15, QStringLiteral("Улица"));
    Fiz->addColumn(QStringLiteral("Dom"), 5, QStringLiteral("Дом"));
    Fiz->addColumn(QStringLiteral("Kv"), 8, QStringLiteral("Квартира"));
    Fiz->setShowTitles(true);
    Fiz->setShowLines(true);
    addLabel(grid, 2, 0, QStringLiteral("Комитент"), Fiz);
    grid->addWidget(Fiz, 2, 1, 1, 4);

    cbIsDateV = createCheckBox(gbCard, "cbIsDateV", QStringLiteral("Дата закрытия"));
    IsDateV = createCheckBox(gbCard, "IsDateV", QStringLiteral("Закрыто (З)"));
    grid->addWidget(cbIsDateV, 3, 1);
    grid->addWidget(IsDateV, 3, 3, 1, 2);
}

void TfFilterCard::createGoodsGroup()
{
    gbTovar = new QGroupBox(QStringLiteral("Содержит товар"), this);
    gbTovar->setObjectName(QStringLiteral("gbTovar"));
    auto *grid = new QGridLayout(gbTovar);
    grid->setColumnStretch(2, 1);

    Predmet = createLookup(gbTovar, "Predmet", SharedQuery::qPredmet, 20);
    Predmet->addColumn(QStringLiteral("Name"), 40);
    addLabel(grid, 0, 0, QStringLiteral("Номенклатура товара"), Predmet);
    grid->addWidget(Predmet, 0, 1, 1, 2);

    Opis = new TwwDBEdit(gbTovar);
    Opis->setObjectName(QStringLiteral("Opis"));
    addLabel(grid, 1, 0, QStringLiteral("Описание"), Opis);
    grid->addWidget(Opis, 1, 1, 1, 2);
    auto *note = new QLabel(QStringLiteral("(в качестве подстроки, без учета регистра букв)"), gbTovar);
    note->setEnabled(false);
    grid->addWidget(note, 2, 1, 1, 2);

    Art = new TwwDBEdit(gbTovar);
    Art->setObjectName(QStringLiteral("Art"));
    Art->setUpperCase(true);
    Art->setFixedWidth(charsWide(Art, 20));
    addLabel(grid, 3, 0, QStringLiteral("Артикул"), Art);
    grid->addWidget(Art, 3, 1);

    CenaTek = createSpinEdit(gbTovar, "CenaTek", 2, 14);
    addLabel(grid, 4, 0, QStringLiteral("Текущая цена за единицу"), CenaTek);
    grid->addWidget(CenaTek, 4, 1);

    cbKolTek = createCheckBox(gbTovar, "cbKolTek", QStringLiteral("Текущее количество >0"));
    cbMax = createCheckBox(gbTovar, "cbMax", QStringLiteral("Весь товар реализован"));
    grid->addWidget(cbKolTek, 5, 1, 1, 2);
    grid->addWidget(cbMax, 6, 1, 1, 2);
}

QWidget *TfFilterCard::createFoot()
{
    auto *foot = new QWidget(this);
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(4, 4, 4, 0);

    cbFilter = new TRxSwitch(QStringLiteral("Фильтр"), foot);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    setBold(cbFilter);
    row->addWidget(cbFilter);

    lFilter = new QLabel(foot);
    lFilter->setObjectName(QStringLiteral("lFilter"));
    setBold(lFilter, 6);
    // Room is kept for the longer of the two words, so the foot does not shift when the state
    // changes. It is measured after setBold, because the larger bold font needs more width.
    lFilter->setMinimumWidth(lFilter->fontMetrics().horizontalAdvance(QStringLiteral("ВЫКЛ")) + 8);
    row->addSpacing(12);
    row->addWidget(lFilter);
    row->addStretch(1);
    showStateLabel(false);

    bClear = new QPushButton(QStringLiteral("Очистить все"), foot);
    bClear->setObjectName(QStringLiteral("bClear"));
    bClear->setAutoDefault(false);
    row->addWidget(bClear);
    connect(bClear, &QPushButton::clicked, this, guarded(this, &TfFilterCard::bClearClick));
    return foot;
}

// The width is counted in characters of the edit's own font. The card number edits replace it
// afterwards with the width of a date.
TwwDBSpinEdit *TfFilterCard::createSpinEdit(QWidget *parent, const char *name, int decimals, int chars)
{
    auto *edit = new TwwDBSpinEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(decimals);
    edit->setIncrement(1);
    edit->setFixedWidth(charsWide(edit, chars));
    return edit;
}

TwwDBDateTimePicker *TfFilterCard::createDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new TwwDBDateTimePicker(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setFixedWidth(dateWidth(picker));
    return picker;
}

// The key is the id field of the lookup query, which is what criteria() later reads as keyValue.
// Columns are left to the caller, since the two lists show different ones. The width is only a
// minimum, so the grid may stretch the combo.
TwwDBLookupCombo *TfFilterCard::createLookup(QWidget *parent, const char *name, SharedQuery::Name query, int rows)
{
    auto *combo = new TwwDBLookupCombo(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setLookupTable(SharedModules::dataset(query));
    combo->setLookupField(QStringLiteral("id"));
    combo->setDropDownCount(rows);
    combo->setUpperCase(true);
    combo->setMinimumWidth(charsWide(combo, 40));
    return combo;
}

QCheckBox *TfFilterCard::createCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Changes of text, ticks and the switch's two events, by the user or the program. On a
// large store a reading of the list takes a noticeable time, so text is applied once
// the typing pauses, not on every key; a lookup combo has then also settled which row
// its text names.
void TfFilterCard::connectCriteria()
{
    // Starting a running timer begins its interval again, so keys 100 ms apart keep putting the
    // reading off, and it happens once, 300 ms after the last of them.
    typingPause.setSingleShot(true);
    typingPause.setInterval(typingPauseMs);
    connect(&typingPause, &QTimer::timeout, this, guarded(this, &TfFilterCard::cbFilterOn));
    const auto typed = [this] { typingPause.start(); };
    for (TwwDBSpinEdit *edit : {ID1, Id2, CenaTek})
        connect(edit, &TwwDBSpinEdit::changed, this, typed);
    for (TwwDBDateTimePicker *picker : {DateZ1, DateZ2})
        connect(picker, &TwwDBDateTimePicker::changed, this, typed);
    for (TwwDBLookupCombo *combo : {Fiz, Predmet})
        connect(combo, &TwwDBLookupCombo::changed, this, typed);
    for (TwwDBEdit *edit : {Opis, Art})
        connect(edit, &TwwDBEdit::changed, this, typed);
    for (QCheckBox *box : {cbIsDateV, IsDateV, cbKolTek, cbMax})
        connect(box, &QCheckBox::toggled, this, guarded(this, &TfFilterCard::cbFilterOn));
    // Both events lead to one slot, because it asks the switch for its state instead of being told
    // it. No guard is needed around it for a failed reading: cbFilterOn catches that itself.
    connect(cbFilter, &TRxSwitch::switchedOn, this, &TfFilterCard::cbFilterOn);
    connect(cbFilter, &TRxSwitch::switchedOff, this, &TfFilterCard::cbFilterOn);
}

void TfFilterCard::FormCreate()
{
    bClearClick();
}

// Takes a snapshot of every control whether the switch is on or not; ApplyCardFilter asks for it
// only while the switch is on.
CardFilter::Criteria TfFilterCard::criteria() const
{
    CardFilter::Criteria criteria;
    criteria.numberFrom = ID1->value();
    criteria.numberTo = Id2->value();
    criteria.dateFrom = DateZ1->date();
    criteria.dateTo = DateZ2->date();
    // Whether a consignor is given is judged by the text, not the key. Text that names no row
    // therefore still counts as a criterion instead of silently widening the list. The goods below
    // follow the same rule.
    criteria.personGiven = !Fiz->text().isEmpty();
    criteria.person = Fiz->keyValue();
    criteria.allSold = cbMax->isChecked();
    criteria.byClosing = cbIsDateV->isChecked();
    criteria.closed = IsDateV->isChecked();
    criteria.itemGiven = !Predmet->text().isEmpty();
    criteria.item = Predmet->keyValue();
    criteria.description = Opis->text();
    criteria.article = Art->text();
    criteria.price = CenaTek->value();
    criteria.inStock = cbKolTek->isChecked();
    return criteria;
}

// A statement the database refuses goes to the program-wide report; the state shown
// still follows the switch. Text still waiting for its pause is applied with the rest.
void TfFilterCard::cbFilterOn()
{
    // The criteria are read from all controls at once, so a tick made during the pause applies the
    // waiting text too. Stopping the timer spares a second, needless pass.
    typingPause.stop();
    try {
        ApplyCardFilter();
    } catch (...) {
        // The label and status bar are brought up to date before the error is reported, so they
        // already agree with the switch while the report is handled.
        showFilterState();
        TApplication::handleException(std::current_exception());
        return;
    }
    showFilterState();
}

void TfFilterCard::ApplyCardFilter()
{
    // A switch that is off stands for the empty selection, so removing the filter needs no branch
    // of its own: the empty text differs from the applied one and the list is read again.
    const QString selection = cbFilter->isOn() ? CardFilter::selection(criteria()) : QString();
    if (selection == AppliedFilter)
        return;
    AppliedFilter = selection;

    Dataset *cards = SharedModules::dataset(SharedQuery::qCardGrid);
    if (!cards)
        return;
    // The work starts from the query's present SQL, not from a stored copy, and replaces the
    // selection in it.
    CardListStatement statement(cards->sql());
    statement.setSelection(selection);
    // The order matters: the old result is closed, the text replaced, and only then is the query
    // opened, so the rows shown belong to the new statement.
    cards->close();
    cards->setSql(statement.lines());
    cards->open();
}

void TfFilterCard::showFilterState()
{
    // The switch is the single source of the state; the status bar and the label are both derived
    // from it here and hold nothing of their own. A missing bar does not keep the label from
    // changing.
    const bool on = cbFilter->isOn();
    if (StatusPanelBar *status = cardPaneStatus())
        status->setText(statusFilterPanel, on ? QStringLiteral("Фильтр: ВКЛ") : QStringLiteral("Фильтр: ВЫКЛ"));
    showStateLabel(on);
}

// Kept apart from showFilterState so that createFoot can set the label without touching the main
// window's status bar.
void TfFilterCard::showStateLabel(bool on)
{
    lFilter->setText(on ? QStringLiteral("ВКЛ") : QStringLiteral("ВЫКЛ"));
    // The palette is copied, changed and set back, because the widget hands out its own only for
    // reading.
    QPalette palette = lFilter->palette();
    palette.setColor(QPalette::WindowText, on ? clRed : clGray);
    lFilter->setPalette(palette);
}

// Turning the switch off removes the selection; each emptied control then finds the
// same empty selection and leaves the list alone.
void TfFilterCard::bClearClick()
{
    // This has to come first: with the switch still on, each box unticked below would apply
    // another selection and could read the list again. Emptied text controls may still start
    // typingPause, whose later pass then finds nothing to change.
    cbFilter->setOn(false);
    for (QWidget *control : ComponentOwnership::ownedBy(this))
        clearControl(control);
}

// Empties one control by its kind. The data controls are given a null value or date, not merely an
// empty text. The general line edit test stands last, so that it catches only what the tests
// before it did not; labels, groups and buttons match none and are left alone.
void TfFilterCard::clearControl(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(false);
    else if (auto *combo = qobject_cast<TwwDBLookupCombo *>(control))
        combo->setKeyValue(QVariant());
    else if (auto *spin = qobject_cast<TwwDBSpinEdit *>(control))
        spin->setValue(QVariant());
    else if (auto *picker = qobject_cast<TwwDBDateTimePicker *>(control))
        picker->setDate(QDate());
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->clear();
}

// The whole body is a try block, because an exception must not travel out of an event handler into
// Qt. The switch is turned off before the base class handles the event.
void TfFilterCard::closeEvent(QCloseEvent *event)
try {
    FormClose();
    QWidget::closeEvent(event);
} catch (...) {
    eventFailed(event);
}

// The window is only hidden: its criteria wait for the next showing.
void TfFilterCard::FormClose()
{
    // The switch's event runs cbFilterOn, which brings back the whole list; otherwise it would
    // stay narrowed while the window that explains it is out of sight.
    cbFilter->setOn(false);
}

// Placement ------------------------------------------------------------------------------

void TfFilterCard::showEvent(QShowEvent *event)
{
    // Only the first showing chooses a place; afterwards the hidden window keeps its own position.
    // The flag also tells keepPlace that there is a position worth saving.
    if (!placed_) {
        placed_ = true;
        if (!restorePlace())
            placeBesideCardList();
    }
    QWidget::showEvent(event);
}

void TfFilterCard::hideEvent(QHideEvent *event)
{
    keepPlace();
    QWidget::hideEvent(event);
}

void TfFilterCard::placeBesideCardList()
{
    const QRect list = cardListArea();
    if (list.isEmpty())
        return;
    // The screen is the one under the middle of the list, so a list on a second monitor gets its
    // filter there. When the middle lies on no screen, the window's own screen is used.
    const QScreen *shown = QGuiApplication::screenAt(list.center());
    // Before the first showing the frame may not have its final size yet, so the larger of it and
    // the size hint is taken in each direction.
    move(besideList(list, frameGeometry().size().expandedTo(sizeHint()),
                    (shown ? shown : screen())->availableGeometry()));
}

// The card pane as far as its grid's columns reach: the pane is as wide as the main
// window, and its right part, with no columns, shows nothing the window would hide.
QRect TfFilterCard::cardListArea()
{
    QObject *mainWindow = ApplicationComponents::find(QStringLiteral("Form1"));
    auto *cards = mainWindow ? mainWindow->findChild<TFrameM *>(QStringLiteral("FrameM1")) : nullptr;
    if (!cards || !cards->isVisible())
        return {};
    const DataGrid *grid = cards->_g;
    // The sum runs from the pane's left edge: the grid's offset, both frame edges, the row header
    // and all columns. With 0 + 2 + 20 + 600 the area is 622 pixels wide in a pane of 1000;
    // columns wider than the pane are cut to the pane's width.
    const int columnsRight = grid->mapTo(cards, QPoint(0, 0)).x() + 2 * grid->frameWidth()
        + grid->verticalHeader()->width() + grid->horizontalHeader()->length();
    return {cards->mapToGlobal(QPoint(0, 0)), QSize(qMin(columnsRight, cards->width()), cards->height())};
}

QPoint TfFilterCard::besideList(const QRect &list, const QSize &size, const QRect &screen)
{
    // QRect's right and bottom are the last pixels inside, hence the + 1 throughout. On a 1920 by
    // 1080 screen, take a window of 400 by 450 and a list at (0, 100), 500 high. A list 600 wide
    // gives (600, 100). One 1700 wide would need 2100 pixels, so the window goes below, to (0,
    // 600).
    QPoint place(list.right() + 1, list.top());
    if (place.x() + size.width() > screen.right() + 1)
        place = QPoint(list.left(), list.bottom() + 1);
    // Both coordinates are then held inside the screen. In the example the lowest allowed top is
    // 1080 - 450 = 630, so 600 stands, while a list ending at 700 would have the window moved up
    // to 630.
    place.setX(qBound(screen.left(), place.x(), screen.right() + 1 - size.width()));
    place.setY(qBound(screen.top(), place.y(), screen.bottom() + 1 - size.height()));
    return place;
}

// The place of the last showing, when it still lies on a screen.
bool TfFilterCard::restorePlace()
{
    if (!IniFile)
        return false;
    // Zero or -1 could not mark a missing value, since screens to the left of or above the main
    // one have negative coordinates.
    const int unset = -100000;
    const QPoint place(IniFile->readInteger(placeSection, QStringLiteral("Left"), unset),
                       IniFile->readInteger(placeSection, QStringLiteral("Top"), unset));
    // Only the top left corner is tested. A place saved on a monitor that is no longer connected
    // is refused, and the caller falls back to the place beside the list.
    if (place.x() == unset || place.y() == unset || !QGuiApplication::screenAt(place))
        return false;
    move(place);
    return true;
}

// A settings file that cannot be written costs only the place.
void TfFilterCard::keepPlace()
{
    // A window never shown has no place of its own, and saving it would overwrite the one the user
    // chose earlier.
    if (!IniFile || !placed_)
        return;
    try {
        // pos() counts the window frame, as move() does, so saving and restoring do not make the
        // window drift.
        IniFile->writeInteger(placeSection, QStringLiteral("Left"), pos().x());
        IniFile->writeInteger(placeSection, QStringLiteral("Top"), pos().y());
    } catch (const std::exception &) {
    }
}
