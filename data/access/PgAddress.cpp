/*
 * Recognises a server address by its scheme alone, and rebuilds an address without the password it
 * may carry in the user part or in the query.
 */
#include "PgAddress.h"

#include <QUrl>
#include <QUrlQuery>

bool PgAddress::isServer(const QString &target)
{
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString PgAddress::shown(const QString &address)
{
    QUrl url(address, QUrl::StrictMode);
    // Text that does not parse is replaced whole.
    if (!url.isValid())
        return QStringLiteral("postgresql://…");
    url.setPassword(QString());
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("password"))) {
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
    }
    return url.toString();
}
