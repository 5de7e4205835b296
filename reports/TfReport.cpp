/*
 * Provides the common frame for period report dialogs. A derived constructor calls createPeriod
 * for the dates and createQuery for the data, sets the template on _r and connects _bReport, which
 * this class leaves unconnected. The click handler then calls buildReport, which runs the query
 * for the chosen dates and has _r write the workbook, while _r reports through _rProgress to move
 * the strip. An event filter on the child widgets turns Enter into a move to the next control.
 */
#include "TfReport.h"

#include "ApplicationComponents.h"
#include "Connection.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "Parameter.h"
#include "ProgramClock.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TxlReport.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfReport::TfReport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    createControls();
    _r = new TxlReport(this);
    _r->setObjectName(QStringLiteral("_r"));
    // The callback writes to pb1, so createControls has to run before any report.
    _r->Progress = [this](int position, int maximum) { _rProgress(_r, position, maximum); };
}

void TfReport::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _p1 = new QFrame(this);
    _p1->setObjectName(QStringLiteral("_p1"));
    layout->addWidget(_p1, 1);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);
    pb1->setFixedHeight(6);
    layout->addWidget(pb1);

    _p2 = new QFrame(this);
    _p2->setObjectName(QStringLiteral("_p2"));
    _p2->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(_p2);
    buttons->setContentsMargins(8, 6, 8, 6);
    _bReport = createButton("_bReport", QStringLiteral("Отчет"), QStyle::SP_FileDialogDetailedView);
    _bEdit = createButton("_bEdit", QStringLiteral("Шаблон"), QStyle::SP_FileDialogContentsView);
    QFont italic = _bEdit->font();
    italic.setItalic(true);
    _bEdit->setFont(italic);
    QPalette black = _bEdit->palette();
    black.setColor(QPalette::ButtonText, Qt::black);
    _bEdit->setPalette(black);
    _bClose = createButton("_bClose", QStringLiteral("Закрыть"), QStyle::SP_DialogCloseButton);
    buttons->addWidget(_bReport);
    buttons->addWidget(_bEdit);
    buttons->addStretch(1);
    buttons->addWidget(_bClose);
    layout->addWidget(_p2);

    connect(_bEdit, &QPushButton::clicked, this, guarded([this](bool) { _bEditClick(); }));
    connect(_bClose, &QPushButton::clicked, this, guarded(this, &TfReport::_bCloseClick));
}

QPushButton *TfReport::createButton(const char *name, const QString &caption, QStyle::StandardPixmap picture)
{
    auto *button = new QPushButton(style()->standardIcon(picture), caption, _p2);
    button->setObjectName(QLatin1String(name));
    // Enter moves on (FormKeyPress); it never presses a button.
    button->setAutoDefault(false);
    return button;
}

// Sets the caller's pointers through the references. It installs a layout on _p1, and a widget
// takes just one, so call it once per dialog and give that panel no other layout.
void TfReport::createPeriod(TwwDBDateTimePicker *&first, TwwDBDateTimePicker *&last)
{
    auto *outer = new QVBoxLayout(_p1);
    outer->setContentsMargins(8, 8, 8, 8);
    auto *group = new QGroupBox(QStringLiteral("Период"), _p1);
    group->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(group);
    auto *row = new QHBoxLayout(group);
    first = new TwwDBDateTimePicker(group);
    first->setObjectName(QStringLiteral("pDate1"));
    last = new TwwDBDateTimePicker(group);
    last->setObjectName(QStringLiteral("pDate2"));
    for (TwwDBDateTimePicker *picker : {first, last}) {
        picker->setDisplayFormat(QStringLiteral("DD.MM.YYYY"));
        // The sample is one digit longer than a date and 40 pixels are added, so the full date
        // stays visible.
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
        picker->setDate(ProgramClock::today());
    }
    row->addWidget(first);
    row->addWidget(new QLabel(QStringLiteral("-"), group));
    row->addWidget(last);
    row->addStretch(1);
}

Dataset *TfReport::createQuery(QObject *owner, const char *name, const QStringList &sql)
{
    const QObject *module = ApplicationComponents::find(QStringLiteral("DMSprav"));
    // DMSprav has to exist before the dialog is built; without it, or without ADOConnection1
    // inside it, the dataset is given a null connection.
    auto *query = new Dataset(module ? module->findChild<Connection *>(QStringLiteral("ADOConnection1")) : nullptr,
                              owner);
    query->setObjectName(QLatin1String(name));
    query->setSql(sql);
    return query;
}

// The saved queries read their period by name; the receipt query has it in its text.
Parameter *TfReport::periodParam(Dataset *query, const QString &name)
{
    Parameter *param = query->findParam(name);
    return param ? param : query->addParam(name);
}

// The parameters are set between close and open, so the query runs with the new period. It stays
// open while Report runs, because it is the source named q, and is closed afterwards.
QString TfReport::buildReport(Dataset *query, const QDate &first, const QDate &last)
{
    query->close();
    periodParam(query, QStringLiteral("pDate1"))->setValue(DateSerial::fromDate(first));
    periodParam(query, QStringLiteral("pDate2"))->setValue(DateSerial::fromDate(last));
    query->open();
    // The sources are registered for the first report and reused later, so each call on one dialog
    // must pass the same query; q would still mean the first one.
    if (!_r->hasDataSources()) {
        _r->addDataSource(QStringLiteral("q"), query, QStringLiteral("Range1"));
        _r->addDataSource(QStringLiteral("qConst"), SharedModules::qConst());
    }
    _r->setParam(QStringLiteral("pDate1"), first);
    _r->setParam(QStringLiteral("pDate2"), last);
    const QString path = _r->Report(QStringLiteral("за %1-%2").arg(first.toString(QStringLiteral("dd.MM.yyyy")),
                                                               last.toString(QStringLiteral("dd.MM.yyyy"))));
    query->close();
    return path;
}

void TfReport::_bEditClick()
{
    _r->Edit();
}

void TfReport::_bCloseClick()
{
    close();
}

void TfReport::_rProgress(TxlReport *, int position, int maximum)
{
    // A maximum of 0 (nothing to fill) would make the strip run as a busy indicator.
    pb1->setRange(0, qMax(maximum, 1));
    pb1->setValue(position);
    // Paints at once; update would wait for the event loop, which doesn't get its turn while a
    // click handler is still building the report.
    pb1->repaint();
}

// The form sees the keys first: every control of the dialog reports to it.
void TfReport::showEvent(QShowEvent *event)
{
    // Done on show and not in the constructor, because derived dialogs add their controls later.
    // Showing again does no harm: Qt doesn't install the same filter object twice.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (!child->isWindow()) // a calendar that drops down takes its own Enter
            child->installEventFilter(this);
    }
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and leave the position alone. On a 1920 by 1040 area at the origin, a 400 by 200 dialog
    // moves to 760, 420.
    if (!event->spontaneous() && screen())
        move(screen()->availableGeometry().center() - rect().center());
}

bool TfReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfReport::FormKeyPress(QKeyEvent *event)
{
    // Keypad Enter carries KeypadModifier, so that flag is tolerated; Enter with Shift, Ctrl or
    // Alt goes on to the control.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    focusNextChild();
    return true;
}
