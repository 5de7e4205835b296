#include "TfPath.h"

#include "ElidedLabel.h"
#include "OpeningCheck.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "WindowPlacement.h"

#include "Connection.h"
#include "SchemaUpgrade.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int clientWidth = 441;
constexpr int clientHeight = 96;

} // namespace

TfPath::TfPath(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fPath"));
    setWindowTitle(QStringLiteral("Выбор базы данных"));
    createControls();
    layOut();
    connect(bChoose, &QPushButton::clicked, this, guarded(this, &TfPath::bChooseClick));
    connect(bOk, &QPushButton::clicked, this, guarded(this, &TfPath::bOkClick));
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfPath::defaultDatabasePath()
{
    return AppDir + QStringLiteral("/Velmar.db");
}

void TfPath::createControls()
{
    gbChoose = new QGroupBox(QStringLiteral("Выбор БД"), this);
    gbChoose->setObjectName(QStringLiteral("gbChoose"));

    bChoose = new QPushButton(QStringLiteral("Выбрать"), gbChoose);
    bChoose->setObjectName(QStringLiteral("bChoose"));
    bChoose->setFocusPolicy(Qt::ClickFocus); // not reachable with Tab
    bChoose->setAutoDefault(false);

    lPath = new ElidedLabel(QStringLiteral("НЕОБХОДИМО ВЫБРАТЬ БАЗУ"), gbChoose);
    lPath->setObjectName(QStringLiteral("lPath"));
    QFont bold = lPath->font();
    bold.setBold(true);
    lPath->setFont(bold);

    bOk = new QPushButton(QStringLiteral("ОК"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);

    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setAutoDefault(false);

    odPath = new QFileDialog(this);
    odPath->setObjectName(QStringLiteral("odPath"));
    odPath->setAcceptMode(QFileDialog::AcceptOpen);
    odPath->setFileMode(QFileDialog::AnyFile); // the path is checked on OK, not here
    odPath->setNameFilter(QStringLiteral("Базы данных Велмар (*.db)"));

    setTabOrder(bOk, bCancel);
}

void TfPath::layOut()
{
    auto *choose = new QHBoxLayout(gbChoose);
    choose->setContentsMargins(6, 2, 6, 4);
    choose->addWidget(bChoose);
    choose->addWidget(lPath, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);

    auto *dialog = new QVBoxLayout(this);
    dialog->setContentsMargins(6, 4, 6, 6);
    dialog->setSpacing(4);
    dialog->addWidget(gbChoose);
    dialog->addLayout(buttons);

    setFixedSize(sizeHint().expandedTo(QSize(clientWidth, clientHeight)));
}

void TfPath::showEvent(QShowEvent *event)
try {
    QDialog::showEvent(event);
    FormShow();
} catch (...) {
    eventFailed(event);
}

// Every showing proposes the database beside the program, whatever was chosen before.
void TfPath::FormShow()
{
    lPath->setText(defaultDatabasePath());
    WindowPlacement::centreOnDesktop(this);
    bOk->setFocus();
}

void TfPath::bChooseClick()
{
    if (odPath->exec() != QDialog::Accepted || odPath->selectedFiles().isEmpty())
        return;
    lPath->setText(odPath->selectedFiles().constFirst());
}

// The connection stays closed when the file cannot be opened; the error is
// reported here, so that the dialog stays open for another choice.
void TfPath::bOkClick()
{
    try {
        Connection *connection = ADOConnection1();
        connection->close();
        if (!OpeningCheck::run(lPath->text(), this))
            return;
        SchemaUpgrade::upgradeIfOlder(lPath->text(), ProgramClock::now());
        connection->open(lPath->text());
        accept();
    } catch (...) {
        TApplication::handleException(std::current_exception());
    }
}

Connection *TfPath::ADOConnection1()
{
    Connection *connection = SharedModules::connection();
    if (!connection)
        throw std::runtime_error("Нет соединения с базой данных: модуль DMSprav не создан.");
    return connection;
}
