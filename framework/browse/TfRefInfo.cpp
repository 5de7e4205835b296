/*
 * Steps through the tables that depend on one master record and lists the matching rows of each.
 * The current row of the shared references dataset names the table, the linking column and an
 * optional other row source; ShowDetail turns it into a title, a column layout and a query on q1.
 * Showing the window and the Next and Back buttons move that shared cursor and DetailNo together,
 * then call ShowDetail. MasterId has to be set before the window is shown, because the first query
 * runs during the show event.
 */
#include "TfRefInfo.h"

#include "CaptionGroupBox.h"
#include "Connection.h"
#include "DBNavigator.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "NavigatorGlyphs.h"
#include "ProgramValues.h"
#include "ReferenceTransfer.h"
#include "SchemaNames.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "StatusPanelBar.h"
#include "TApplication.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QString referenceValue(const Dataset *refs, const char *column)
{
    return refs->fieldByName(QLatin1String(column))->asString();
}

} // namespace

TfRefInfo::TfRefInfo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Зависимые данные"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(640, 420);
    buildComponents();
    FormCreate();
}

void TfRefInfo::buildComponents()
{
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(4, 4, 4, 4);

    p1 = new QWidget(this);
    p1->setObjectName(QStringLiteral("p1"));
    auto *panelLayout = new QHBoxLayout(p1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    bNext = new QPushButton(NavigatorGlyphs::icon(NavigatorGlyphs::Next), QStringLiteral("Далее"), p1);
    bNext->setObjectName(QStringLiteral("bNext"));
    bPrior = new QPushButton(NavigatorGlyphs::icon(NavigatorGlyphs::Prior), QStringLiteral("Назад"), p1);
    bPrior->setObjectName(QStringLiteral("bPrior"));
    bClose = new QPushButton(QStringLiteral("Закрыть"), p1);
    bClose->setObjectName(QStringLiteral("bClose"));
    for (QPushButton *button : {bNext, bPrior, bClose}) {
        // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere in the window
        // could otherwise click one of them.
        button->setAutoDefault(false);
        panelLayout->addWidget(button);
    }
    panelLayout->addStretch(1);
    windowLayout->addWidget(p1);

    gb1 = new CaptionGroupBox(this);
    gb1->setObjectName(QStringLiteral("gb1"));
    gb1->setCaptionBold(true);
    auto *groupLayout = new QVBoxLayout(gb1);
    groupLayout->setContentsMargins(4, 2, 4, 4);
    groupLayout->setSpacing(2);
    windowLayout->addWidget(gb1, 1);

    q1 = new Dataset(nullptr, this);
    q1->setObjectName(QStringLiteral("q1"));
    ds1 = new DataSource(this);
    ds1->setObjectName(QStringLiteral("ds1"));
    ds1->setDataSet(q1);

    wwDBNavigator1 = new DBNavigator(gb1);
    wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
    const QList<QToolButton *> movement = {wwDBNavigator1->wwNavButton4, wwDBNavigator1->wwNavButton6,
                                            wwDBNavigator1->wwNavButton7, wwDBNavigator1->wwNavButton9,
                                            wwDBNavigator1->wwNavButton10, wwDBNavigator1->wwNavButton11};
    // Every navigator button outside the movement list is hidden, which leaves the user with the
    // six listed ones.
    for (QToolButton *button : wwDBNavigator1->buttons())
        button->setVisible(movement.contains(button));
    wwDBNavigator1->setDataSource(ds1);
    groupLayout->addWidget(wwDBNavigator1);

    g1 = new DataGrid(gb1);
    g1->setObjectName(QStringLiteral("g1"));
    g1->setDataSource(ds1);
    g1->setTitleAlignment(Qt::AlignCenter);
    g1->setTitleLines(3);
    groupLayout->addWidget(g1, 1);

    sb1 = new StatusPanelBar({200, 50}, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    windowLayout->addWidget(sb1);

    connect(bNext, &QPushButton::clicked, this, guarded(this, &TfRefInfo::bNextClick));
    connect(bPrior, &QPushButton::clicked, this, guarded(this, &TfRefInfo::bPriorClick));
    connect(bClose, &QPushButton::clicked, this, guarded(this, &TfRefInfo::bCloseClick));
}

// The listing runs on the program's one connection.
void TfRefInfo::FormCreate()
{
    if (Connection *connection = SharedModules::connection())
        q1->setConnection(connection);
}

void TfRefInfo::showEvent(QShowEvent *event)
try {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Starting over on those would throw the user back to the first table.
    if (!event->spontaneous())
        FormShow();
} catch (...) {
    eventFailed(event);
}

void TfRefInfo::FormShow()
{
    // DetailNo is a separate count of the cursor's position, so it restarts at 1 in the same step
    // that sends the cursor to the first row.
    DetailNo = 1;
    if (Dataset *refs = ReferenceTransfer::references())
        refs->first();
    ShowDetail();
}

void TfRefInfo::bNextClick()
{
    // No range check here: showPosition disables the button on the last table, which keeps the
    // count and the cursor from running past it.
    ++DetailNo;
    if (Dataset *refs = ReferenceTransfer::references())
        refs->next();
    ShowDetail();
}

void TfRefInfo::bPriorClick()
{
    --DetailNo;
    if (Dataset *refs = ReferenceTransfer::references())
        refs->prior();
    ShowDetail();
}

void TfRefInfo::bCloseClick()
{
    close();
}

QString TfRefInfo::layoutFileName(const QString &detail, const QString &idMaster)
{
    return Folders.installedFile(QStringLiteral("refIni/")) + detail + QLatin1Char('_') + idMaster + QStringLiteral(".ini");
}

void TfRefInfo::ShowDetail()
{
    const Dataset *refs = ReferenceTransfer::references();
    // Without an open references dataset the title, grid and status bar stay as they were.
    if (!refs || !refs->isActive())
        return;
    DetailCount = refs->recordCount();
    showPosition();
    const QString detail = referenceValue(refs, "Detail");
    const QString idMaster = referenceValue(refs, "Id_Master");
    const QString detailSql = referenceValue(refs, "DetailSQL");
    gb1->setTitle(referenceValue(refs, "DetailRus") + QStringLiteral(" (") + detail + QLatin1Char(')'));
    // A filled DetailSQL replaces the table only as the source of rows; the title and the layout
    // file still go by Detail. With Detail "A" and DetailSQL "B", the rows come from B under the
    // layout of A.
    const QString rowSource = detailSql.isEmpty() ? detail : detailSql;

    Connection *connection = q1->connection();
    // The linking column must exist in both the named table and the actual row source. The result
    // decides whether a layout file may be looked up and whether the query may run.
    const bool namesChecked = SchemaNames::hasColumn(connection, detail, idMaster)
                           && SchemaNames::hasColumn(connection, rowSource, idMaster);
    applyLayout(detail, idMaster, namesChecked);
    readRows(rowSource, idMaster, namesChecked);
}

void TfRefInfo::showPosition()
{
    // With three tables, position 1 enables only Next, position 2 both buttons and position 3 only
    // Back.
    bNext->setEnabled(DetailNo != DetailCount);
    bPrior->setEnabled(DetailNo != 1);
    sb1->setText(1, QStringLiteral("Зависимые таблицы: ") + QString::number(DetailNo) + QStringLiteral(" из ")
                        + QString::number(DetailCount));
}

// The file's name is built from the names only once they are known to the database.
void TfRefInfo::applyLayout(const QString &detail, const QString &idMaster, bool namesChecked)
{
    const QString fileName = namesChecked ? layoutFileName(detail, idMaster) : QString();
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        // The section name joins the names of the window and the grid, so the objectName of either
        // is part of what finds the stored layout.
        g1->setIniFile(fileName, objectName() + g1->objectName());
        g1->loadLayout();
    } else {
        // Drops the file and columns of the table shown before, which would otherwise stay
        // attached to the grid for this one.
        g1->setIniFile(QString(), QString());
        g1->setColumns({});
    }
}

void TfRefInfo::readRows(const QString &rowSource, const QString &idMaster, bool namesChecked)
{
    try {
        q1->close();
        q1->clearSql();
        const QString column = SchemaNames::quoted(idMaster);
        // The statement is set before the checks below because the catch block shows q1's text; a
        // refused name then appears in the message just as a failed query does.
        q1->setSql({QStringLiteral("Select *"), QStringLiteral("From ") + SchemaNames::quoted(rowSource),
                    QStringLiteral("Where ") + column + QLatin1Char('=') + SchemaNames::bareId(MasterId)});
        // An empty id would leave nothing after the equals sign. The throw lands in the catch
        // block below, so q1 is not opened.
        if (!namesChecked || SchemaNames::bareId(MasterId).isEmpty())
            throw SqlError(QStringLiteral("Нет таблицы %1 с полем %2").arg(rowSource, idMaster));
        q1->open();
        sb1->setText(0, QStringLiteral("Кол-во записей: ") + QString::number(q1->recordCount()));
    } catch (...) {
        // Clears the record count, which would otherwise still be that of the previous table. The
        // exception ends here, so the user can go on to the next table after the message.
        sb1->setText(0, QString());
        TApplication::messageBox(QStringLiteral("Select неправильный:\n") + q1->sqlText());
    }
}
