#pragma once

#include <QDialog>

class Connection;
class ElidedLabel;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServerChoice;
class TfPassword;

// The database selection dialog of every start. It proposes the database file beside
// the program, lets the user browse for another file, or choose a database on a
// PostgreSQL server (address, port, database, user, and a root certificate where the
// server's certificate is to be checked), and on OK opens the shared data module's
// connection on the choice. A server that wants a password gets it from ~/.pgpass or
// from the clerk (fPassword); the password is never written down. A choice that cannot
// be opened is reported through the program-wide error report and the dialog stays open
// for another choice or Cancel. The server's fields and whether the server was chosen
// are kept in the settings file (ServerChoice); a file path is not: every start
// proposes Velmar.db of the program's data folder. While that store does not exist (the
// first start of an installed program) the dialog says so, and OK makes it, empty.
class TfPath : public QDialog
{
    Q_OBJECT

public:
    explicit TfPath(QWidget *parent = nullptr);

    // Velmar.db in the program's data folder (Folders): what every start proposes.
    static QString defaultDatabasePath();

    // What OK opened: the file's path, or the server's address (without a password).
    QString chosenDatabase() const { return chosen_; }
    // The server fields as they stand.
    ServerChoice serverChoice() const;

    QGroupBox *gbChoose;
    QRadioButton *rbFile;
    QPushButton *bChoose;
    ElidedLabel *lPath;
    QLabel *lNewStore; // shown while the proposed store does not exist
    QRadioButton *rbServer;
    QLineEdit *eHost;
    QLineEdit *ePort;
    QLineEdit *eDatabase;
    QLineEdit *eUser;
    QLineEdit *eRootCert;
    QPushButton *bRootCert;
    QPushButton *bOk;
    QPushButton *bCancel;
    QFileDialog *odPath;
    QFileDialog *odRootCert;
    TfPassword *fPassword;

public slots:
    void bChooseClick();
    void bRootCertClick();
    void bOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void createControls();
    void createServerControls();
    void layOut();
    QLabel *fieldLabel(const QString &text, QLineEdit *field);
    void showWhetherNew();
    bool proposesNewStore() const;
    void showServerChoice();
    bool openFile(Connection *connection);
    bool openServer(Connection *connection);
    void rememberChoice();

    // DMSprav's ADOConnection1, found by name.
    static Connection *ADOConnection1();

    QString chosen_;
};
