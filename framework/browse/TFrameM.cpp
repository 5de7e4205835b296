/*
 * Joins a grid, a command bar and a status bar to one data source and carries out the list's
 * commands on the current record. Buttons, grid keys and double clicks lead to the same handlers,
 * which find the record and search dialogs by the names kept in hidden labels. Data changes
 * refresh the count and the buttons; the grid's first footer update works out the table name, the
 * reference buttons and the layout file. Moving references is a mode of its own: _IDClick
 * remembers a source, a row change enables _UpdateID, and _UpdateIDClick or CancelTransfer ends
 * it.
 */
#include "TFrameM.h"

#include "CaptionGroupBox.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "RecordDialogLink.h"
#include "ReferenceTransfer.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "StatusPanelBar.h"
#include "TApplication.h"
#include "TfLocate.h"
#include "TfRefInfo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

namespace {

const QColor transferColor(255, 0, 0);
const QColor transferTextColor(255, 255, 255);
const QColor focusCaptionColor(0, 0, 255);
const QString transferCaption = QStringLiteral("Подтверждение переноса ссылок");

QColor systemColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

} // namespace

TFrameM::TFrameM(QWidget *parent) : QWidget(parent)
{
    buildComponents();
    bindHandlers();
}

TFrameM::~TFrameM() = default;

void TFrameM::buildComponents()
{
    _ds = new DataSource(this);
    _ds->setObjectName(QStringLiteral("_ds"));

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    gbMain = new CaptionGroupBox(this);
    gbMain->setObjectName(QStringLiteral("gbMain"));
    frameLayout->addWidget(gbMain);

    auto *groupLayout = new QVBoxLayout(gbMain);
    groupLayout->setContentsMargins(4, 2, 4, 4);
    groupLayout->setSpacing(2);

    NameForm = new QLabel(gbMain);
    NameForm->setObjectName(QStringLiteral("NameForm"));
    NameLocateForm = new QLabel(QStringLiteral("fLocate"), gbMain);
    NameLocateForm->setObjectName(QStringLiteral("NameLocateForm"));
    NameLocateField = new QLabel(gbMain);
    NameLocateField->setObjectName(QStringLiteral("NameLocateField"));
    // These labels are never meant to be seen: they only hold names that the command handlers read
    // at each click, so a host may set them after construction.
    for (QLabel *hidden : {NameForm, NameLocateForm, NameLocateField})
        hidden->hide();

    _Navigator = new DBNavigator(gbMain);
    _Navigator->setObjectName(QStringLiteral("_Navigator"));
    _Navigator->setDataSource(_ds);
    _g = new DataGrid(gbMain);
    _g->setObjectName(QStringLiteral("_g"));
    _g->setDataSource(_ds);
    // Panel 0 is rewritten by _dsDataChange with the record count, and panel 3 carries the hint of
    // the transfer mode.
    _sb = new StatusPanelBar({50, 200, 100, 50}, gbMain);
    _sb->setObjectName(QStringLiteral("_sb"));
    _sb->setText(1, QStringLiteral("Сортировка: #"));
    _sb->setText(2, QStringLiteral("Фильтр: нет"));

    bodyLayout_ = new QBoxLayout(QBoxLayout::TopToBottom);
    bodyLayout_->setSpacing(2);
    bodyLayout_->addWidget(_Navigator);
    bodyLayout_->addWidget(_g, 1);
    groupLayout->addLayout(bodyLayout_, 1);
    groupLayout->addWidget(_sb);

    // The frame's button members are plain aliases of the bar's own buttons, so they can be filled
    // only once the bar exists, and must be before bindHandlers uses them.
    const DBNavigator *bar = _Navigator;
    _N = bar->_N, _U = bar->_U, _D = bar->_D, _nbLocate = bar->_nbLocate, _nbCloseOpen = bar->_nbCloseOpen;
    wwNavButton4 = bar->wwNavButton4, wwNavButton6 = bar->wwNavButton6, wwNavButton7 = bar->wwNavButton7;
    wwNavButton9 = bar->wwNavButton9, wwNavButton10 = bar->wwNavButton10, wwNavButton11 = bar->wwNavButton11;
    _nbFilter = bar->_nbFilter, _Report = bar->_Report, _Edit = bar->_Edit, _nbLock = bar->_nbLock;
    _nb1 = bar->_nb1, _nb2 = bar->_nb2, _ID = bar->_ID, _UpdateID = bar->_UpdateID, _Info = bar->_Info;
    // Stays disabled until _gRowChanged sees a row while the transfer mode is on.
    _UpdateID->setEnabled(false);
}

void TFrameM::bindHandlers()
{
    // The member pointer is captured by value, because the lambda outlives this call.
    const auto bind = [this](QToolButton *button, void (TFrameM::*handler)(QObject *)) {
        _Navigator->setOnClick(button, [this, handler](QObject *sender) { (this->*handler)(sender); });
    };
    bind(_N, &TFrameM::_NClick);
    bind(_U, &TFrameM::_UClick);
    bind(_D, &TFrameM::_DClick);
    bind(_nbLocate, &TFrameM::_nbLocateClick);
    bind(_nbCloseOpen, &TFrameM::_nbCloseOpenClick);
    bind(_nbFilter, &TFrameM::_nbFilterClick);
    bind(_Report, &TFrameM::_ReportClick);
    bind(_Edit, &TFrameM::_EditClick);
    bind(_nbLock, &TFrameM::_nbLockClick);
    bind(_ID, &TFrameM::_IDClick);
    bind(_UpdateID, &TFrameM::_UpdateIDClick);
    bind(_Info, &TFrameM::_InfoClick);

    // The connection below calls through this member instead of the method, so a host can put its
    // own function here at any time without reconnecting; an empty one is skipped.
    OnDataChange = [this](Field *field) { _dsDataChange(field); };
    connect(_ds, &DataSource::dataChange, this, [this](Field *field) {
        if (OnDataChange)
            OnDataChange(field);
    });
    // A closed list hears no data change; its count goes with its rows (an opening that
    // failed leaves the list closed and empty).
    connect(_ds, &DataSource::stateChange, this, [this] {
        if (dataSet() && !dataSet()->isActive())
            _dsDataChange(nullptr);
    });

    _g->ownsKey = &TFrameM::isCommandKey;
    _g->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) { _gKeyDown(key, shift); };
    _g->OnEnter = [this] { _gEnter(); };
    _g->OnExit = [this] { _gExit(); };
    // This goes straight to the handler, past the button, which is one reason why _UClick checks
    // for itself that the button is usable.
    _g->OnDblClick = [this] { _UClick(_g); };
    _g->OnUpdateFooter = [this] { _gUpdateFooter(); };
    _g->OnColumnMoved = [this] { _gColumnMoved(); };
    _g->OnColWidthChanged = [this] { _gColWidthChanged(); };
    _g->OnRowChanged = [this] { _gRowChanged(); };

    // The signal covers the whole application, so followFocus has to sort out which moves concern
    // this frame.
    connect(qApp, &QApplication::focusChanged, this, guarded([this](QWidget *, QWidget *now) { followFocus(now); }));
}

void TFrameM::setDataSet(Dataset *dataSet)
{
    _ds->setDataSet(dataSet);
    _g->setDataSource(_ds); // the grid and the bar look at the new dataset at once
    _Navigator->setDataSource(_ds);
}

Dataset *TFrameM::dataSet() const
{
    return _ds->dataSet();
}

void TFrameM::setBarOnLeft(bool onLeft)
{
    _Navigator->setOrientation(onLeft ? Qt::Vertical : Qt::Horizontal);
    bodyLayout_->setDirection(onLeft ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // As a column the bar keeps to the top; the empty alignment lets it fill its cell again when
    // it lies above the grid.
    bodyLayout_->setAlignment(_Navigator, onLeft ? Qt::AlignTop : Qt::Alignment());
}

// The bar keeps the room the controls leave; it wraps its buttons within that room.
void TFrameM::addToBar(QWidget *control)
{
    // The first control makes the row: it takes the bar's place in the body layout and the bar
    // moves into it with stretch 1. Later controls are only appended, with stretch 0.
    if (!barRow_) {
        auto *row = new QWidget(gbMain);
        row->setObjectName(QStringLiteral("_BarRow"));
        barRow_ = new QHBoxLayout(row);
        barRow_->setContentsMargins(0, 0, 0, 0);
        barRow_->setSpacing(8);
        bodyLayout_->replaceWidget(_Navigator, row);
        barRow_->addWidget(_Navigator, 1);
    }
    barRow_->addWidget(control, 0, Qt::AlignVCenter);
}

// Messages -------------------------------------------------------------------------------

void TFrameM::showMessage(const QString &text)
{
    TApplication::messageBox(text);
}

bool TFrameM::ask(const QString &caption, const QString &text)
{
    return TApplication::messageBox(text, caption, QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool TFrameM::reportMissing(const QString &name) const
{
    // The false result is for callers that return a bool; the click handlers discard it with a
    // cast to void.
    showMessage(RecordDialogLink::notFoundText(name));
    return false;
}

// A button's command runs only while the button is there to be pressed.
bool TFrameM::isUsable(const QToolButton *button)
{
    // isHidden looks at the button's own state. isVisible would also be false whenever a parent is
    // not shown, and would then refuse commands for a button that nobody hid.
    return !button->isHidden() && button->isEnabled();
}

QString TFrameM::currentId() const
{
    const Dataset *ds = dataSet();
    // A closed dataset and one without an Id field both give an empty text, which callers take as
    // no record.
    const Field *id = ds && ds->isActive() ? ds->findField(QStringLiteral("Id")) : nullptr;
    return id ? id->asString() : QString();
}

// Commands -------------------------------------------------------------------------------

void TFrameM::_NClick(QObject *)
{
    if (!isUsable(_N))
        return;
    RecordDialogLink dialog(NameForm->text());
    if (!dialog.exists())
        return void(reportMissing(NameForm->text()));
    dialog.openRecord(true, true, QString(), QString());
}

void TFrameM::_UClick(QObject *)
{
    if (!isUsable(_U))
        return;
    RecordDialogLink dialog(NameForm->text());
    if (!dialog.exists())
        return void(reportMissing(NameForm->text()));
    // The dialog's name is checked before the rows, so a wrong name is reported even on an empty
    // list. With a right name, an empty or closed list just does nothing.
    const Dataset *ds = dataSet();
    if (ds && ds->isActive() && ds->recordCount() > 0)
        dialog.openRecord(false, true, QString(), QString());
}

void TFrameM::_DClick(QObject *)
{
    if (!isUsable(_D))
        return;
    RecordDialogLink dialog(NameForm->text());
    if (!dialog.exists())
        return void(reportMissing(NameForm->text()));
    if (!ask(QStringLiteral("Подтверждение удаления записи"),
             QStringLiteral("Вы действительно хотите удалить запись?") + RecordText()))
        return;
    Dataset *list = dataSet();
    Dataset *edited = dialog.editedDataSet();
    try {
        // When the dialog edits a dataset other than its list, the deletion has to go through that
        // one; in other cases the list deletes its own current record.
        if (dialog.listDataSet() && edited && edited != dialog.listDataSet())
            deleteThroughDialog(edited, list);
        else if (list)
            list->deleteRecord();
    } catch (...) {
        // An exception from either way of deleting, the reopening of the list included, ends here,
        // and its own text follows the fixed one.
        showMessage(QStringLiteral("Нельзя удалить запись!\nНа данную запись имеются ссылки.\r***\r")
                    + TApplication::exceptionMessage(std::current_exception()));
    }
}

// The dialog edits a one-record query beside the list: that record goes, and the list,
// read again, stands on the record after it (or before it, when it was the last).
void TFrameM::deleteThroughDialog(Dataset *edited, Dataset *list)
{
    // The query is closed first so that opening it with the new Id fetches the list's current
    // record. The list must not have moved by then.
    edited->close();
    edited->paramByName(QStringLiteral("Id"))->setValue(list->fieldByName(QStringLiteral("Id"))->value());
    edited->open();
    edited->deleteRecord();
    // The neighbour is picked while the list still holds its old rows. With ids 3, 5 and 8,
    // deleting 5 picks 8; deleting 8 runs into the end and steps back to 5.
    list->next();
    if (list->eof())
        list->prior();
    const QString neighbour = list->fieldByName(QStringLiteral("Id"))->asString();
    // Only reopening drops the deleted row from the list, and it loses the position, hence the id
    // taken beforehand.
    list->close();
    list->open();
    list->locate(QStringLiteral("id"), neighbour);
}

void TFrameM::_nbLocateClick(QObject *)
{
    const QString name = NameLocateForm->text();
    // The cast gives null both for no form and for a form of another class, so either is reported
    // as not found.
    auto *search = qobject_cast<TfLocate *>(RecordDialogLink::findForm(name));
    if (!search)
        return void(reportMissing(name));
    search->ShowLocate(gbMain->title(), _g, NameLocateField->text(), OnLocateCode);
}

void TFrameM::_nbCloseOpenClick(QObject *)
{
    if (!isUsable(_nbCloseOpen))
        return;
    Dataset *ds = dataSet();
    if (!ds)
        return;
    // Read before closing, since currentId gives an empty text for a closed dataset. The id and
    // not the row number is kept, as rows may have come or gone by the reopening.
    const QString id = currentId();
    ds->close();
    ds->open();
    if (!id.isEmpty())
        ds->locate(QStringLiteral("Id"), id);
}

void TFrameM::_nbFilterClick(QObject *) {}

void TFrameM::_ReportClick(QObject *) {}

void TFrameM::_EditClick(QObject *) {}

void TFrameM::_nbLockClick(QObject *)
{
    if (!isUsable(_nbLock))
        return;
    // The grid's enabled state is itself the lock, with no separate flag: each click reverses it,
    // and the button grey shows that the list is locked.
    if (_g->isEnabled()) {
        _g->setEnabled(false);
        _g->setColor(systemColor(QPalette::Button));
    } else {
        _g->setEnabled(true);
        _g->setColor(systemColor(QPalette::Base));
    }
}

void TFrameM::_IDClick(QObject *)
{
    if (!isUsable(_ID))
        return;
    if (!ask(transferCaption, QStringLiteral("Вы действительно хотите перенести ссылки с записи?") + RecordText()))
        return;
    // Id and text are both taken now, because the user next moves to another row and the later
    // question must still name this one.
    StartTransfer(currentId(), RecordText());
    showMessage(QStringLiteral("Теперь необходимо указать запись,\rна которую следует перенести ссылки."));
}

// Whatever the answer and the outcome, the mode ends here.
void TFrameM::_UpdateIDClick(QObject *)
{
    // A refusal or an unusable button skips the transfer but not the cancelling below. TableName
    // comes from the first footer update, SourceId from StartTransfer, and the target is the
    // record current at this moment.
    if (isUsable(_UpdateID)
        && ask(transferCaption, QStringLiteral("Вы действительно хотите перенести ссылки?\rC") + SourceText
                                    + QStringLiteral("\rна") + RecordText()))
        ReferenceTransfer::TransferReferences(TableName, SourceId, currentId());
    CancelTransfer();
}

void TFrameM::_InfoClick(QObject *)
{
    if (!isUsable(_Info))
        return;
    auto *info = qobject_cast<TfRefInfo *>(RecordDialogLink::findForm(QStringLiteral("fRefInfo")));
    if (!info)
        return void(reportMissing(QStringLiteral("fRefInfo")));
    // The rows are narrowed and the id handed over before exec, which does not return until the
    // window closes.
    ReferenceTransfer::FilterReferences(TableName);
    info->MasterId = currentId();
    info->exec();
}

// Keys -----------------------------------------------------------------------------------

bool TFrameM::isCommandKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    // This list must agree with the tests in _gKeyDown: a key handled there but missing here may
    // go to a window shortcut instead.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The Enter of the numeric keypad carries KeypadModifier, which is masked out so that both
        // Enter keys count as plain.
        return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_P:
    case Qt::Key_F:
        return ctrl;
    case Qt::Key_Q:
        return ctrl || (modifiers & Qt::ShiftModifier);
    case Qt::Key_F7:
    case Qt::Key_F5:
    case Qt::Key_F9:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Each test stands on its own, so Ctrl+Shift+Q runs the filter and then shows the SQL.
void TFrameM::_gKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Commands go through the bar with the grid as sender, not directly to the handlers. Ctrl+F
    // and F7 are two ways to the same search.
    const bool ctrl = shift & Qt::ControlModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && (shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        _Navigator->click(_U, _g);
    if (key == Qt::Key_Insert && ctrl)
        _Navigator->click(_N, _g);
    if (key == Qt::Key_Delete && ctrl)
        _Navigator->click(_D, _g);
    if (key == Qt::Key_P && ctrl)
        _Navigator->click(_Report, _g);
    if (key == Qt::Key_F7)
        _Navigator->click(_nbLocate, _g);
    if (key == Qt::Key_F && ctrl)
        _Navigator->click(_nbLocate, _g);
    if (key == Qt::Key_F5)
        _Navigator->click(_nbCloseOpen, _g);
    if (key == Qt::Key_Q && ctrl)
        _Navigator->click(_nbFilter, _g);
    if (key == Qt::Key_Q && (shift & Qt::ShiftModifier))
        showSqlText();
    if (key == Qt::Key_F9)
        _Navigator->click(_nbLock, _g);
    if (key == Qt::Key_Escape)
        CancelTransfer();
}

void TFrameM::showSqlText()
{
    if (const Dataset *ds = dataSet())
        TApplication::messageBox(ds->sql().join(QLatin1Char('\n')));
}

// Focus colours --------------------------------------------------------------------------

void TFrameM::_gEnter()
{
    _g->setColor(systemColor(QPalette::ToolTipBase));
}

void TFrameM::_gExit()
{
    _g->setColor(systemColor(QPalette::Base));
}

void TFrameM::gbMainEnter()
{
    gbMain->setCaptionColor(focusCaptionColor);
    gbMain->setCaptionBold(true);
}

void TFrameM::gbMainExit()
{
    gbMain->setCaptionColor(systemColor(QPalette::WindowText));
    gbMain->setCaptionBold(false);
}

// Focus moving within the window enters or leaves the frame; another window taking the
// focus (a dialog over it) does neither.
void TFrameM::followFocus(QWidget *now)
{
    if (!now || now->window() != window())
        return;
    const bool inside = now == this || isAncestorOf(now);
    // Only a crossing of the frame's border counts. Focus going from the grid to a button inside
    // finds the flag unchanged and leaves the caption alone.
    if (inside == captionFocused_)
        return;
    captionFocused_ = inside;
    inside ? gbMainEnter() : gbMainExit();
}

// Footer update, layout, data change -----------------------------------------------------

void TFrameM::_gUpdateFooter()
{
    // Each footer update ends the transfer mode, but the steps after the guard run once in the
    // frame's life.
    CancelTransfer();
    if (LayoutLoaded)
        return;
    // Set ahead of the work, so that a footer update caused by the steps below returns at the
    // guard instead of starting them again.
    LayoutLoaded = true;

    RecordDialogLink dialog(NameForm->text());
    // The table name is read from the second line of the dialog's SQL, past its first five
    // characters: "from Orders" gives "Orders". The statement must therefore keep its table alone
    // on that line. With a single line or no dialog dataset the name stays empty.
    if (const Dataset *edited = dialog.editedDataSet(); edited && edited->sql().size() > 1)
        TableName = edited->sql().at(1).mid(5);
    // Compares against TableName, so it has to follow the lines above.
    loadReferenceButtons();

    const QString windowName = window()->objectName();
    // A window fMain with a frame named Goods gives fMain_Goods.ini. Two frames in one window need
    // different object names, or they would share a layout file.
    const QString layout = windowName + QLatin1Char('_') + objectName() + QStringLiteral(".ini");
    _g->setIniFile(Folders.layoutFile(layout), windowName + _g->objectName(), Folders.installedFile(layout));
    _g->setIniPersistence(true);
    _g->loadLayout();
}

// The reference buttons stay only on a list whose table others refer to.
void TFrameM::loadReferenceButtons()
{
    // A button that the host has hidden stays hidden; this method only ever takes buttons away.
    if (!_ID->isHidden()) {
        Dataset *references = SharedModules::dataset(SharedQuery::qReferences);
        bool isMaster = false;
        if (references) {
            // The dataset is shared, and FilterReferences may have left it narrowed to another
            // table. Without clearing the filter, the scan below could miss this list's table.
            references->setFilter(QString());
            references->setFiltered(false);
            references->close();
            references->open();
            const Field *master = references->fieldByName(QStringLiteral("Master"));
            for (int row = 0; row < references->recordCount() && !isMaster; ++row)
                isMaster = master->valueAt(row).toString().compare(TableName, Qt::CaseInsensitive) == 0;
        }
        _ID->setVisible(isMaster);
    }
    // The two other buttons follow _ID, so hiding _ID in a host takes them away too.
    if (!_UpdateID->isHidden())
        _UpdateID->setVisible(!_ID->isHidden());
    if (!_Info->isHidden())
        _Info->setVisible(!_ID->isHidden());
}

void TFrameM::_gColumnMoved()
{
    // The file name is first set by _gUpdateFooter; columns moved before that are not saved, so
    // they cannot overwrite a layout not yet read.
    if (_g->iniFileName().isEmpty())
        return;
    _g->saveLayout();
    _g->loadLayout();
}

void TFrameM::_gColWidthChanged()
{
    _gColumnMoved();
}

void TFrameM::_gRowChanged()
{
    const Dataset *ds = dataSet();
    const bool hasRecords = ds && ds->isActive() && ds->recordCount() > 0;
    // Starting the transfer shows the button without enabling it. It takes a row change in the
    // mode to do that, which fits the need to choose a target other than the source.
    _UpdateID->setEnabled(hasRecords && TransferMode);
}

void TFrameM::_dsDataChange(Field *)
{
    const Dataset *ds = dataSet();
    // A closed or absent dataset counts as 0 rows. Buttons that need a record go grey then, while
    // _N and _nbCloseOpen are left alone, so that an empty list can still be added to or reopened.
    const int count = ds && ds->isActive() ? ds->recordCount() : 0;
    for (QToolButton *button : {_U, _D, _Report, _ID, _Info})
        button->setEnabled(count > 0);
    _sb->setText(0, QString::number(count));
}

QString TFrameM::RecordText() const
{
    QString text = QStringLiteral("\r***\r");
    const QList<GridColumn> columns = _g->columns();
    const Dataset *ds = dataSet();
    // A column "Full~name" holding Ann gives "Full name: Ann". Without a title the field's label
    // stands in, and without a field the value stays empty, so that fewer than five lines appear
    // only when the grid has fewer columns.
    for (int i = 0; i < qMin(5, int(columns.size())); ++i) {
        const Field *field = ds ? ds->findField(columns[i].fieldName) : nullptr;
        QString title = columns[i].title;
        if (title.isEmpty() && field)
            title = field->displayLabel();
        title.replace(QLatin1Char('~'), QLatin1Char(' ')); // a title's line break reads as a space here
        text += title + QStringLiteral(": ") + (field ? field->asString() : QString()) + QLatin1Char('\r');
    }
    return text + QStringLiteral("***\r");
}

// Transfer mode --------------------------------------------------------------------------

void TFrameM::StartTransfer(const QString &sourceId, const QString &sourceText)
{
    TransferMode = true;
    SourceId = sourceId;
    SourceText = sourceText;
    // loadReferenceButtons may have hidden this button, and without it the user could not finish
    // the transfer.
    _UpdateID->setVisible(true);
    _g->setColor(transferColor);
    _g->setFontColor(transferTextColor);
    _sb->setText(3, QStringLiteral("Для выхода из данного режима, нажмите Esc."));
}

void TFrameM::CancelTransfer()
{
    // _gUpdateFooter calls this on each update. Without the early return it would keep resetting
    // the grid's colours, such as the grey of a locked list.
    if (!TransferMode)
        return;
    TransferMode = false;
    _UpdateID->setEnabled(false);
    _g->setColor(systemColor(QPalette::Base));
    _g->setFontColor(systemColor(QPalette::Text));
    // Called through the member so that a handler bound by the host runs as well; the frame's own
    // one replaces the base colour just set by that of an entered grid.
    if (_g->OnEnter)
        _g->OnEnter();
    _sb->setText(3, QString());
}
