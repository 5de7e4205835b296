/*
 * Checks ServerChoice from the receiving end: the address it builds is parsed by libpq itself, and
 * the tests compare the resulting keywords with the fields that went in. No server is contacted,
 * since parsing opens no connection. The last test sends a choice through a settings file and
 * back, and compares addresses to show that nothing was lost.
 */
#include "ServerChoice.h"
#include "TIniFile.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

namespace {

// What libpq itself reads out of an address: keyword → value.
QMap<QString, QString> parsedByLibpq(const QString &address)
{
    QMap<QString, QString> values;
    char *error = nullptr;
    // Gives an array with an entry for each keyword libpq knows, whether or not the address names
    // it. Defaults aren't filled in, so a value found here was written in the address.
    PQconninfoOption *options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        // libpq leaves the error null when memory runs out, hence the spare text.
        QTest::qFail(error ? error : "PQconninfoParse failed", __FILE__, __LINE__);
        PQfreemem(error);
        return values;
    }
    // The array has no length; an entry with a null keyword ends it.
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        // Keywords that the address doesn't name have a null value. Leaving them out of the map is
        // what lets the tests use contains() to ask whether a keyword was given.
        if (option->val)
            values.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return values;
}

} // namespace

// The server choice as an address and in the settings file.
class tst_ServerChoice : public QObject
{
    Q_OBJECT

private slots:
    // Whatever is typed stays the value of its own field: no typed text adds a keyword
    // or changes another (a password, a host, the encryption).
    void addressKeepsEveryTypedValueApart_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::newRow("plain") << "shop.local" << "velmar" << "clerk";
        // Each value tries another way out of its field: a space and a new keyword, an ampersand
        // as in a URI's parameters, and a quote that would close a quoted value.
        QTest::newRow("keywords typed in")
            << "shop password=x" << "velmar&sslmode=disable" << "clerk' host=evil";
        // The percent signs have to be escaped too: %2F%26 must come back as typed, not decoded to
        // /&.
        QTest::newRow("address syntax typed in") << "a:1/b?c=d#e" << "%2F%26 + ;" << "u@v:w";
        QTest::newRow("Cyrillic and a socket folder") << "/run/postgresql" << "Магазин №1" << "кассир";
    }

    void addressKeepsEveryTypedValueApart()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, user);
        ServerChoice choice;
        choice.host = host;
        choice.port = QStringLiteral("5433");
        choice.database = database;
        choice.user = user;
        const QMap<QString, QString> parsed = parsedByLibpq(choice.address());
        QCOMPARE(parsed.value(QStringLiteral("host")), host);
        QCOMPARE(parsed.value(QStringLiteral("port")), QStringLiteral("5433"));
        QCOMPARE(parsed.value(QStringLiteral("dbname")), database);
        QCOMPARE(parsed.value(QStringLiteral("user")), user);
        // The choice was given no password, so one found here could only have leaked out of a
        // typed value, such as the host "shop password=x".
        QVERIFY(!parsed.contains(QStringLiteral("password")));
        // The default without a root certificate; the typed "sslmode=disable" must not replace it.
        QCOMPARE(parsed.value(QStringLiteral("sslmode")), QStringLiteral("prefer"));
        QCOMPARE(parsed.value(QStringLiteral("connect_timeout")), QString::number(ServerChoice::connectTimeoutSeconds));
    }

    void rootCertificateChecksTheServer()
    {
        ServerChoice choice;
        choice.host = QStringLiteral("shop.local");
        choice.database = QStringLiteral("velmar");
        // A name with Cyrillic letters and an ampersand, so the path is tested for escaping as
        // well.
        choice.rootCertificate = QStringLiteral("/etc/velmar/корневой&.crt");
        const QMap<QString, QString> parsed = parsedByLibpq(choice.address());
        // Naming a certificate is enough to move from prefer to verify-full, where libpq checks
        // both the certificate chain and the host name.
        QCOMPARE(parsed.value(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
        QCOMPARE(parsed.value(QStringLiteral("sslrootcert")), choice.rootCertificate);
    }

    // Empty fields are libpq's defaults: the socket of this computer, port 5432, the
    // user logged in.
    void emptyFieldsLeftToLibpq()
    {
        ServerChoice choice;
        choice.database = QStringLiteral("velmar");
        const QMap<QString, QString> parsed = parsedByLibpq(choice.address());
        QVERIFY(!parsed.contains(QStringLiteral("host")));
        QVERIFY(!parsed.contains(QStringLiteral("port")));
        QVERIFY(!parsed.contains(QStringLiteral("user")));
        // The text for people names localhost although the address itself leaves the host out.
        QCOMPARE(choice.shown(), QStringLiteral("localhost/velmar"));
    }

    void keptInSettingsFile()
    {
        QTemporaryDir folder;
        TIniFile ini(folder.filePath(QStringLiteral("Velmar.ini")));
        // A new settings file has no answer yet, and that has to read as "not chosen".
        QVERIFY(!ServerChoice::chosenLastTime(ini));
        ServerChoice choice;
        choice.host = QStringLiteral("shop.local");
        choice.port = QStringLiteral("5433");
        choice.database = QStringLiteral("Магазин");
        choice.user = QStringLiteral("clerk");
        choice.rootCertificate = QStringLiteral("/etc/velmar/root.crt");
        choice.write(ini);
        ServerChoice::writeChosen(ini, true);

        const ServerChoice read = ServerChoice::read(ini);
        // One comparison covers host, port, database, user and certificate, since each of them is
        // part of the address.
        QCOMPARE(read.address(), choice.address());
        QVERIFY(ServerChoice::chosenLastTime(ini));
        // Only the flag is turned off; the fields stay in the file, so the earlier choice can
        // still be read back.
        ServerChoice::writeChosen(ini, false);
        QVERIFY(!ServerChoice::chosenLastTime(ini));
        QCOMPARE(ServerChoice::read(ini).address(), choice.address());
    }
};

VELMAR_TEST_MAIN(tst_ServerChoice)
#include "tst_ServerChoice.moc"
