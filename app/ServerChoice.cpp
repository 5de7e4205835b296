/*
 * Turns a chosen server into a libpq connection address or a short label, and keeps the choice in
 * one section of the settings. Fields are trimmed when they are used or written, so a choice just
 * read may still carry blanks. The flag for the last choice is a separate key, written on its own.
 */
#include "ServerChoice.h"

#include "TIniFile.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString section = QStringLiteral("Server");

// A value such as "a&b" comes out as "a%26b", so it cannot start another query item.
QString item(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString ServerChoice::address() const
{
    QStringList items;
    if (!host.trimmed().isEmpty())
        items << item("host", host.trimmed());
    if (!port.trimmed().isEmpty())
        items << item("port", port.trimmed());
    // The database name is written even when empty; the other typed fields are left out when
    // blank.
    items << item("dbname", database.trimmed());
    if (!user.trimmed().isEmpty())
        items << item("user", user.trimmed());
    if (rootCertificate.trimmed().isEmpty()) {
        items << item("sslmode", QStringLiteral("prefer"));
    } else {
        items << item("sslmode", QStringLiteral("verify-full"));
        items << item("sslrootcert", rootCertificate.trimmed());
    }
    items << item("connect_timeout", QString::number(connectTimeoutSeconds));
    // With host shop, database velmar and the rest blank, the query is
    // host=shop&dbname=velmar&sslmode=prefer&connect_timeout=10.
    return QStringLiteral("postgresql://?") + items.join(QLatin1Char('&'));
}

QString ServerChoice::shown() const
{
    // The text is not encoded and blank parts are dropped: a database name alone gives
    // "localhost/velmar".
    QString text = user.trimmed().isEmpty() ? QString() : user.trimmed() + QLatin1Char('@');
    text += host.trimmed().isEmpty() ? QStringLiteral("localhost") : host.trimmed();
    if (!port.trimmed().isEmpty())
        text += QLatin1Char(':') + port.trimmed();
    return text + QLatin1Char('/') + database.trimmed();
}

ServerChoice ServerChoice::read(const TIniFile &ini)
{
    ServerChoice choice;
    choice.host = ini.readString(section, QStringLiteral("Host"), QString());
    choice.port = ini.readString(section, QStringLiteral("Port"), QString());
    choice.database = ini.readString(section, QStringLiteral("Database"), QString());
    choice.user = ini.readString(section, QStringLiteral("User"), QString());
    choice.rootCertificate = ini.readString(section, QStringLiteral("RootCertificate"), QString());
    return choice;
}

bool ServerChoice::chosenLastTime(const TIniFile &ini)
{
    // Anything but 1 counts as a file, a missing key included, since the default is 0.
    return ini.readInteger(section, QStringLiteral("Chosen"), 0) == 1;
}

void ServerChoice::write(TIniFile &ini) const
{
    ini.writeString(section, QStringLiteral("Host"), host.trimmed());
    ini.writeString(section, QStringLiteral("Port"), port.trimmed());
    ini.writeString(section, QStringLiteral("Database"), database.trimmed());
    ini.writeString(section, QStringLiteral("User"), user.trimmed());
    ini.writeString(section, QStringLiteral("RootCertificate"), rootCertificate.trimmed());
}

void ServerChoice::writeChosen(TIniFile &ini, bool server)
{
    ini.writeInteger(section, QStringLiteral("Chosen"), server ? 1 : 0);
}
