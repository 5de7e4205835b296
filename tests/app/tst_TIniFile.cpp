/*
 * Tests TIniFile on real files in a temporary folder: defaults, matching of names, edits that
 * leave other lines alone, and a file that cannot be written. write puts down the input and
 * contents reads the result, both past the class under test, so an error in its reading cannot
 * hide one in its writing. The folder serves the whole run, while cleanup removes the file so that
 * each test starts without one.
 */
#include "TIniFile.h"
#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


class tst_TIniFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString path() const { return dir_.filePath(QStringLiteral("Velmar.ini")); }

    static QString contents(const QString &fileName)
    {
        QFile file(fileName);
        // A file that cannot be opened gives an empty string, so the failure shows up in the
        // caller's comparison.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void write(const QByteArray &text)
    {
        // The file is closed when this local goes out of scope, so the bytes are on disk before
        // the caller makes its TIniFile.
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void cleanup() { QFile::remove(path()); }

    void missingFileReadsDefaultAndIsNotCreated()
    {
        TIniFile ini(path());
        QCOMPARE(ini.readInteger("Start", "Count", 0), 0);
        QCOMPARE(ini.readString("Start", "Count", "нет"), QStringLiteral("нет"));
        QVERIFY(!QFile::exists(path()));
    }

    void firstWriteCreatesWindowsStyleFile()
    {
        TIniFile ini(path());
        ini.writeInteger("Start", "Count", 1);
        // trimmed() leaves open whether a line end follows the last value; the break between the
        // two lines is compared exactly.
        QCOMPARE(contents(path()).trimmed(), QStringLiteral("[Start]\nCount=1"));
        QCOMPARE(ini.readInteger("Start", "Count", 0), 1);
    }

    void readsValuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QByteArray("[Start]\nCount=7\n") << "Count" << 7;
        QTest::newRow("spaces and CRLF") << QByteArray("[Start]\r\nCount = 12\r\n") << "Count" << 12;
        QTest::newRow("other case") << QByteArray("[START]\ncount=3\n") << "Count" << 3;
        QTest::newRow("not a number") << QByteArray("[Start]\nCount=много\n") << "Count" << -1;
        QTest::newRow("other section") << QByteArray("[Stop]\nCount=5\n") << "Count" << -1;
    }

    void readsValuesAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(int, value);
        write(file);
        // The default is -1, which none of the rows stores, so a result of -1 shows that the text
        // was no number or the key was not found in Start.
        QCOMPARE(TIniFile(path()).readInteger("Start", key, -1), value);
    }

    void writeKeepsEverythingElseInOrder()
    {
        write("[Layout]\nWidth=20\nИмя=Товар\n[Start]\nCount=4\nMore=x\n");
        TIniFile ini(path());
        // The names differ in case from those in the file: 5 has to replace 4 in the existing
        // line, with the spelling Count kept and no second section added.
        ini.writeInteger("start", "count", 5);
        QCOMPARE(contents(path()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"[Layout]", "Width=20", "Имя=Товар", "[Start]", "Count=5", "More=x"}));
        QCOMPARE(ini.readString("Layout", "Имя", QString()), QStringLiteral("Товар"));
    }

    // A file that cannot be written keeps what was written for the session and is told
    // once, naming the file; once it can be written again the value reaches it.
    void unwritableFileKeepsValuesForTheSession()
    {
        const QString unreachable = dir_.filePath(QStringLiteral("нет-такой-папки/Velmar.ini"));
        QStringList told;
        TIniFile::setOnUnwritable([&told](const QString &message) { told << message; });
        TIniFile ini(unreachable);
        ini.writeInteger("Start", "Count", 1);
        ini.writeString("Server", "Host", "касса");
        ini.writeInteger("start", "count", 2);
        // The callback holds a reference to a local list and is set for the class, not for one
        // object, so it is cleared before a failing check can leave the test.
        TIniFile::setOnUnwritable(nullptr);

        // Three writes have failed by now, but only the first may be reported.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QDir::toNativeSeparators(unreachable)));
        QVERIFY(!ini.isWritable());
        QCOMPARE(ini.readInteger("START", "Count", 0), 2);
        QCOMPARE(ini.readString("Server", "host", QString()), QStringLiteral("касса"));
        QVERIFY(!QFile::exists(unreachable));

        // With the folder made, the same ini object has to reach the disk at its next write.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("нет-такой-папки")));
        ini.writeInteger("Start", "Count", 3);
        // The whole text is compared: it holds the value written now, and Host, which was kept in
        // memory during the failure, is not carried into the file.
        QCOMPARE(contents(unreachable).trimmed(), QStringLiteral("[Start]\nCount=3"));
        QCOMPARE(ini.readInteger("Start", "Count", 0), 3);
    }
};

VELMAR_TEST_MAIN(tst_TIniFile)
#include "tst_TIniFile.moc"
