/*
 * Runs a modal password prompt. The constructor builds the controls and ties the buttons to accept
 * and reject; ask() can then be called again and again on the same object, each call setting the
 * prompt, running the dialog and wiping the field before and after.
 */
#include "TfPassword.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfPassword::TfPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPassword"));
    setWindowTitle(QStringLiteral("Пароль"));

    lPrompt = new QLabel(this);
    lPrompt->setObjectName(QStringLiteral("lPrompt"));
    ePassword = new QLineEdit(this);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    bOk = new QPushButton(QStringLiteral("ОК"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto *dialog = new QVBoxLayout(this);
    dialog->setContentsMargins(8, 8, 8, 8);
    dialog->addWidget(lPrompt);
    dialog->addWidget(ePassword);
    dialog->addLayout(buttons);
    dialog->setSizeConstraint(QLayout::SetFixedSize); // the size follows the prompt
    ePassword->setMinimumWidth(340);

    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// password is written only on acceptance, so after a cancel the caller's string keeps its old
// value. An empty entry confirmed with OK still returns true.
bool TfPassword::ask(const QString &server, QString &password)
{
    lPrompt->setText(QStringLiteral("Пароль для подключения к базе данных\n%1:").arg(server));
    ePassword->clear();
    ePassword->setFocus();
    const bool given = exec() == QDialog::Accepted;
    if (given)
        password = ePassword->text();
    // The dialog object lives on after the call, so the text must not stay in its field.
    ePassword->clear();
    return given;
}
