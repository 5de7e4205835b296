/*
 * Lets the user pick a file or a server and opens the shared connection on it. The constructor
 * creates the controls and lays them out; each showing refills them through FormShow(). bOkClick()
 * reads the radio buttons and hands over to openFile() or openServer(), which record what they
 * opened in chosen_. Failures inside those two travel as exceptions to bOkClick(), while a plain
 * false means that the user stays in the dialog without a further report from it. Only after a
 * successful opening is the choice remembered and the dialog accepted.
 */
#include "TfPath.h"

#include "ElidedLabel.h"
#include "OpeningCheck.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "ServerChoice.h"
#include "ServerLogin.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "TfPassword.h"
#include "WindowPlacement.h"

#include "Connection.h"
#include "DatabaseFactory.h"
#include "PgConnectError.h"
#include "SchemaUpgrade.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The least size of the dialog; layOut() and showWhetherNew() go beyond it when the layout's size
// hint is bigger.
constexpr int clientWidth = 441;
constexpr int clientHeight = 96;

QLineEdit *serverField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

} // namespace

TfPath::TfPath(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fPath"));
    setWindowTitle(QStringLiteral("Выбор базы данных"));
    createControls();
    createServerControls();
    // Must follow both create functions, because it places the controls that they make.
    layOut();
    connect(bChoose, &QPushButton::clicked, this, guarded(this, &TfPath::bChooseClick));
    connect(bRootCert, &QPushButton::clicked, this, guarded(this, &TfPath::bRootCertClick));
    connect(bOk, &QPushButton::clicked, this, guarded(this, &TfPath::bOkClick));
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing into a server's field is choosing the server.
    for (QLineEdit *field : {eHost, ePort, eDatabase, eUser, eRootCert})
        connect(field, &QLineEdit::textEdited, rbServer, [this] { rbServer->setChecked(true); });
}

QString TfPath::defaultDatabasePath()
{
    return Folders.defaultDatabase();
}

void TfPath::createControls()
{
    gbChoose = new QGroupBox(QStringLiteral("Выбор БД"), this);
    gbChoose->setObjectName(QStringLiteral("gbChoose"));

    rbFile = new QRadioButton(QStringLiteral("Файл"), gbChoose);
    rbFile->setObjectName(QStringLiteral("rbFile"));
    rbFile->setChecked(true);

    bChoose = new QPushButton(QStringLiteral("Выбрать"), gbChoose);
    bChoose->setObjectName(QStringLiteral("bChoose"));
    bChoose->setFocusPolicy(Qt::ClickFocus); // not reachable with Tab
    bChoose->setAutoDefault(false);

    lPath = new ElidedLabel(QStringLiteral("НЕОБХОДИМО ВЫБРАТЬ БАЗУ"), gbChoose);
    lPath->setObjectName(QStringLiteral("lPath"));
    QFont bold = lPath->font();
    bold.setBold(true);
    lPath->setFont(bold);

    lNewStore = new QLabel(QStringLiteral("Базы данных здесь ещё нет: «ОК» создаст новую пустую базу. "
                                          "Можно выбрать и другой файл или сервер PostgreSQL."),
                           gbChoose);
    lNewStore->setObjectName(QStringLiteral("lNewStore"));
    lNewStore->setWordWrap(true);
    // Hidden from the start, so that layOut() measures the dialog without the notice and
    // showWhetherNew() finds a definite state to compare with.
    lNewStore->hide();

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

    fPassword = new TfPassword(this);
}

void TfPath::createServerControls()
{
    rbServer = new QRadioButton(QStringLiteral("Сервер PostgreSQL"), gbChoose);
    rbServer->setObjectName(QStringLiteral("rbServer"));

    eHost = serverField("eHost", gbChoose);
    eHost->setPlaceholderText(QStringLiteral("этот компьютер"));
    ePort = serverField("ePort", gbChoose);
    // The validator restrains typing only: a port put in with setText() is not checked by it, and
    // the field may be left empty.
    ePort->setValidator(new QIntValidator(1, 65535, ePort));
    ePort->setPlaceholderText(QStringLiteral("5432"));
    // Room for six digits, one more than the longest port (65535) has, plus 12 pixels for the
    // frame and margins.
    ePort->setMaximumWidth(ePort->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    eDatabase = serverField("eDatabase", gbChoose);
    eUser = serverField("eUser", gbChoose);
    eUser->setPlaceholderText(QStringLiteral("пользователь системы"));
    eRootCert = serverField("eRootCert", gbChoose);
    eRootCert->setPlaceholderText(QStringLiteral("нет: сертификат сервера не проверяется"));
    eRootCert->setToolTip(QStringLiteral("Корневой сертификат, которым подписан сертификат сервера. Если он указан, "
                                         "соединение шифруется, а сервер проверяется по сертификату и имени."));

    bRootCert = new QPushButton(QStringLiteral("Выбрать"), gbChoose);
    bRootCert->setObjectName(QStringLiteral("bRootCert"));
    bRootCert->setFocusPolicy(Qt::ClickFocus);
    bRootCert->setAutoDefault(false);

    odRootCert = new QFileDialog(this, QStringLiteral("Корневой сертификат сервера"));
    odRootCert->setObjectName(QStringLiteral("odRootCert"));
    odRootCert->setAcceptMode(QFileDialog::AcceptOpen);
    odRootCert->setFileMode(QFileDialog::ExistingFile);
    odRootCert->setNameFilters({QStringLiteral("Сертификаты (*.crt *.pem)"), QStringLiteral("Все файлы (*)")});

    // Each call puts its second widget after its first, so the calls form one chain and must stay
    // in this order. It begins at OK, which FormShow() gives the focus, and passes through Cancel
    // and the two radio buttons to the server's fields.
    setTabOrder(bOk, bCancel);
    setTabOrder(bCancel, rbFile);
    setTabOrder(rbFile, rbServer);
    setTabOrder(rbServer, eHost);
    setTabOrder(eHost, ePort);
    setTabOrder(ePort, eDatabase);
    setTabOrder(eDatabase, eUser);
    setTabOrder(eUser, eRootCert);
}

QLabel *TfPath::fieldLabel(const QString &text, QLineEdit *field)
{
    auto *label = new QLabel(text, gbChoose);
    label->setBuddy(field);
    return label;
}

void TfPath::layOut()
{
    auto *choose = new QGridLayout(gbChoose);
    choose->setContentsMargins(6, 2, 6, 4);
    choose->setVerticalSpacing(4);
    // Column 2 takes the spare width, so the path and the address field grow while labels and
    // buttons keep their size.
    choose->setColumnStretch(2, 1);
    choose->addWidget(rbFile, 0, 0);
    choose->addWidget(bChoose, 0, 1);
    choose->addWidget(lPath, 0, 2, 1, 3);
    choose->addWidget(lNewStore, 1, 1, 1, 4);
    choose->addWidget(rbServer, 2, 0, 1, 5);
    choose->addWidget(fieldLabel(QStringLiteral("Адрес:"), eHost), 3, 1);
    choose->addWidget(eHost, 3, 2);
    choose->addWidget(fieldLabel(QStringLiteral("Порт:"), ePort), 3, 3);
    choose->addWidget(ePort, 3, 4);
    choose->addWidget(fieldLabel(QStringLiteral("База данных:"), eDatabase), 4, 1);
    choose->addWidget(eDatabase, 4, 2, 1, 3);
    choose->addWidget(fieldLabel(QStringLiteral("Пользователь:"), eUser), 5, 1);
    choose->addWidget(eUser, 5, 2, 1, 3);
    choose->addWidget(fieldLabel(QStringLiteral("Сертификат:"), eRootCert), 6, 1);
    choose->addWidget(eRootCert, 6, 2, 1, 2);
    choose->addWidget(bRootCert, 6, 4);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);

    auto *dialog = new QVBoxLayout(this);
    dialog->setContentsMargins(6, 4, 6, 6);
    dialog->setSpacing(4);
    dialog->addWidget(gbChoose);
    dialog->addLayout(buttons);

    // expandedTo() takes the larger value in each direction: a hint of 500 x 80 would give 500 x
    // 96.
    setFixedSize(sizeHint().expandedTo(QSize(clientWidth, clientHeight)));
}

// The try block spans the whole function, so an exception from FormShow() ends in eventFailed()
// instead of passing out through Qt's event delivery.
void TfPath::showEvent(QShowEvent *event)
try {
    QDialog::showEvent(event);
    FormShow();
} catch (...) {
    eventFailed(event);
}

// Every showing proposes the database file beside the program, whatever was chosen
// before, and the server kept in the settings file.
void TfPath::FormShow()
{
    // Comes before showWhetherNew(), which judges the path that the label holds.
    lPath->setText(defaultDatabasePath());
    showServerChoice();
    showWhetherNew();
    // Centred only now, because showWhetherNew() may just have changed the height.
    WindowPlacement::centreOnDesktop(this);
    bOk->setFocus();
}

// The dialog is as tall as the notice needs, and no taller without it.
void TfPath::showWhetherNew()
{
    const bool missing = proposesNewStore();
    // Nothing to do when the notice already matches. isHidden() tells the label's own state;
    // isVisible() would also depend on whether the dialog itself is on the screen.
    if (missing == !lNewStore->isHidden())
        return;
    lNewStore->setVisible(missing);
    // The old fixed size would hold the dialog at its former height. The limits are lifted first,
    // the layout is then recalculated with or without the notice, and the new size is fixed last.
    setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(QSize(clientWidth, clientHeight)));
}

// Both conditions count: a missing file at another path is not proposed as a new store. openFile()
// asks this same question before it creates anything, so the notice and the creation agree.
bool TfPath::proposesNewStore() const
{
    return lPath->text() == defaultDatabasePath() && !QFileInfo::exists(lPath->text());
}

void TfPath::showServerChoice()
{
    // Without a settings file the fields are filled from a default ServerChoice and the file
    // button is checked.
    const ServerChoice choice = IniFile ? ServerChoice::read(*IniFile) : ServerChoice();
    eHost->setText(choice.host);
    ePort->setText(choice.port);
    eDatabase->setText(choice.database);
    eUser->setText(choice.user);
    eRootCert->setText(choice.rootCertificate);
    (IniFile && ServerChoice::chosenLastTime(*IniFile) ? rbServer : rbFile)->setChecked(true);
}

// Blanks around the values are dropped here, so neither the address nor the settings file receives
// them.
ServerChoice TfPath::serverChoice() const
{
    ServerChoice choice;
    choice.host = eHost->text().trimmed();
    choice.port = ePort->text().trimmed();
    choice.database = eDatabase->text().trimmed();
    choice.user = eUser->text().trimmed();
    choice.rootCertificate = eRootCert->text().trimmed();
    return choice;
}

void TfPath::bChooseClick()
{
    if (odPath->exec() != QDialog::Accepted || odPath->selectedFiles().isEmpty())
        return;
    lPath->setText(odPath->selectedFiles().constFirst());
    rbFile->setChecked(true);
    // The picked path may differ from the proposed one or be that very path, so the notice is
    // decided anew.
    showWhetherNew();
}

void TfPath::bRootCertClick()
{
    if (odRootCert->exec() != QDialog::Accepted || odRootCert->selectedFiles().isEmpty())
        return;
    eRootCert->setText(odRootCert->selectedFiles().constFirst());
    // setText() does not emit textEdited, so the switch to the server that typing brings has to be
    // made here.
    rbServer->setChecked(true);
}

// The connection stays closed when the choice cannot be opened; the error is
// reported here, so that the dialog stays open for another choice.
void TfPath::bOkClick()
{
    try {
        Connection *connection = ADOConnection1();
        // The earlier connection is closed and the kept login dropped before the new attempt, so a
        // choice that fails does not leave the previous database in use.
        connection->close();
        ServerLogin::forget();
        // False comes from a check that did not pass or a password prompt that was cancelled; the
        // dialog then simply stays open.
        if (!(rbServer->isChecked() ? openServer(connection) : openFile(connection)))
            return;
    } catch (...) {
        TApplication::handleException(std::current_exception());
        return;
    }
    // The database is open: a settings file that cannot be written is reported, the
    // start goes on.
    try {
        rememberChoice();
    } catch (...) {
        TApplication::handleException(std::current_exception());
    }
    accept();
}

// The order matters: a proposed new store is created first, so that the check has a file to look
// at, and the upgrade runs before the shared connection opens the file. chosen_ is set last, so a
// failed step leaves it unchanged.
bool TfPath::openFile(Connection *connection)
{
    const QString path = lPath->text();
    if (proposesNewStore())
        DatabaseFactory::createEmpty(path);
    if (!OpeningCheck::run(path, this))
        return false;
    SchemaUpgrade::upgradeIfOlder(path, ProgramClock::now());
    connection->open(path);
    chosen_ = path;
    return true;
}

// First without a password, so that ~/.pgpass or a server that trusts the clerk's
// computer is used; a password is asked only when the server wants one.
bool TfPath::openServer(Connection *connection)
{
    const ServerChoice choice = serverChoice();
    // The database name is the one field required here; the others may be empty.
    if (choice.database.isEmpty())
        throw std::runtime_error("Укажите имя базы данных на сервере.");
    QString password;
    // Each turn is one attempt. The first uses an empty password; when the failure is
    // PasswordNeeded the user is asked and the next turn tries the answer, so a password refused
    // with the same reason brings the prompt back. Any other failure leaves the loop as an
    // exception, and a cancel returns false.
    for (;;) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard ends with the try block, before the handler runs, so the password prompt
            // and error reports appear with the normal cursor.
            const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            connection->open(choice.address(), password);
            break;
        } catch (const PgConnectError &failure) {
            if (failure.reason() != PgConnectError::Reason::PasswordNeeded)
                throw;
        }
        if (!fPassword->ask(choice.shown(), password))
            return false;
    }
    // Reached only after a successful opening; the password is still empty if the first attempt
    // went through.
    ServerLogin::keep(password);
    chosen_ = choice.address();
    return true;
}

// A file chosen after a file writes nothing: the settings file holds only the start
// counter until a server is chosen.
void TfPath::rememberChoice()
{
    if (!IniFile)
        return;
    const bool server = rbServer->isChecked();
    if (server)
        serverChoice().write(*IniFile);
    // The flag is written only when it changes. Server last time and a file now writes false and
    // leaves the server's fields unwritten; a server after a server rewrites the fields but not
    // the flag.
    if (server != ServerChoice::chosenLastTime(*IniFile))
        ServerChoice::writeChosen(*IniFile, server);
}

// Turns a missing connection into an exception, so the callers can use the pointer without a test;
// bOkClick() reports it.
Connection *TfPath::ADOConnection1()
{
    Connection *connection = SharedModules::connection();
    if (!connection)
        throw std::runtime_error("Нет соединения с базой данных: модуль DMSprav не создан.");
    return connection;
}
