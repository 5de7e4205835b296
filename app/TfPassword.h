#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password of a server's user, asked when the server wants one and neither the
// address nor ~/.pgpass gives it. What is typed is not shown, and the dialog forgets it
// once it has handed it over.
class TfPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfPassword(QWidget *parent = nullptr);

    // Asks for the password for server ("clerk@shop:5432/velmar"); false when the user
    // cancelled.
    bool ask(const QString &server, QString &password);

    QLabel *lPrompt;
    QLineEdit *ePassword;
    QPushButton *bOk;
    QPushButton *bCancel;
};
