/*
 * Keeps one password per process in a function-local static that keep, forget and password share.
 */
#include "ServerLogin.h"

namespace {

QString &kept()
{
    static QString password;
    return password;
}

} // namespace

void ServerLogin::keep(const QString &password)
{
    kept() = password;
}

void ServerLogin::forget()
{
    kept().clear();
}

QString ServerLogin::password()
{
    return kept();
}
