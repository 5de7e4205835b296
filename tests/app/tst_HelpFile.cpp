#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

// help.chm is compiled from the pages in dist/help at build time; a page that
// the project or the contents leave out would be missing from the help.
class tst_HelpFile : public QObject
{
    Q_OBJECT

private:
    static QString read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QStringList pages()
    {
        return QDir(QStringLiteral(VELMAR_HELP_SOURCE)).entryList({QStringLiteral("*.htm")}, QDir::Files);
    }

private slots:
    void helpFileLiesBesideProgram()
    {
        QFile chm(QStringLiteral(VELMAR_APP_DIR "/help.chm"));
        QVERIFY(chm.open(QIODevice::ReadOnly));
        QCOMPARE(chm.read(4), QByteArray("ITSF")); // a compiled help file
    }

    void everyPageIsCompiledAndInContents_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &page : pages())
            QTest::newRow(qPrintable(page)) << page;
    }

    void everyPageIsCompiledAndInContents()
    {
        QFETCH(QString, page);
        const QString source = QStringLiteral(VELMAR_HELP_SOURCE);
        const QString project = read(source + QStringLiteral("/help.hhp"));
        QVERIFY(project.section(QStringLiteral("[FILES]"), 1).split(QLatin1Char('\n')).contains(page));
        QVERIFY(read(source + QStringLiteral("/toc.hhc")).contains(QStringLiteral("value=\"%1\"").arg(page)));
    }

    // The compiler's search index breaks on a page without a single Latin word.
    void everyPageHasLatinWord_data() { everyPageIsCompiledAndInContents_data(); }

    void everyPageHasLatinWord()
    {
        QFETCH(QString, page);
        QString text = read(QStringLiteral(VELMAR_HELP_SOURCE "/") + page);
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>|&[a-z]+;")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b[A-Za-z]{3,}\\b"))));
    }

    // What the help compiler reads: pages in ASCII with every other letter as a
    // character reference, which a viewer shows right whatever charset it assumes,
    // and the same text as the page written in UTF-8; contents, index and project
    // in the Windows Cyrillic code page that the file's language (0x419) names.
    void compiledPagesShowTheirRussianTextInAnyCharset_data() { everyPageIsCompiledAndInContents_data(); }

    void compiledPagesShowTheirRussianTextInAnyCharset()
    {
        QFETCH(QString, page);
        QFile compiled(QStringLiteral(VELMAR_HELP_BUILD "/") + page);
        QVERIFY(compiled.open(QIODevice::ReadOnly));
        const QByteArray bytes = compiled.readAll();
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }));
        QTextDocument shown;
        shown.setHtml(QString::fromLatin1(bytes));
        QTextDocument source;
        source.setHtml(read(QStringLiteral(VELMAR_APP_DIR "/help/") + page));
        QCOMPARE(shown.toPlainText(), source.toPlainText());
        QVERIFY(shown.toPlainText().contains(QRegularExpression(QStringLiteral("[а-я]{4}"))));
    }

    // The pages the program shows, and those compiled from them, end with the program's
    // version, the one of its About window and its package.
    void everyPageShowsTheProgramsVersion_data() { everyPageIsCompiledAndInContents_data(); }

    void everyPageShowsTheProgramsVersion()
    {
        QFETCH(QString, page);
        const QString footer = QStringLiteral("Velmar " VELMAR_VERSION "</p>");
        QVERIFY(read(QStringLiteral(VELMAR_APP_DIR "/help/") + page).contains(footer));
        QVERIFY(read(QStringLiteral(VELMAR_HELP_BUILD "/") + page).contains(footer));
    }

    void contentsAndProjectAreInCyrillicCodePage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("russian");
        QTest::newRow("project") << "help.hhp" << "Title=Велмар: справка по программе";
        QTest::newRow("contents") << "toc.hhc" << "value=\"Главное окно\"";
        QTest::newRow("index") << "index.hhk" << "value=\"Акты об уценке\"";
    }

    void contentsAndProjectAreInCyrillicCodePage()
    {
        QFETCH(QString, file);
        QFETCH(QString, russian);
        QFile compiled(QStringLiteral(VELMAR_HELP_BUILD "/") + file);
        QVERIFY(compiled.open(QIODevice::ReadOnly));
        auto decoder = QStringDecoder("windows-1251");
        QVERIFY(decoder.isValid());
        const QString text = decoder.decode(compiled.readAll());
        QVERIFY(text.contains(russian));
        QVERIFY(!text.contains(QStringLiteral("utf-8"), Qt::CaseInsensitive));
        if (file == QLatin1String("help.hhp"))
            QVERIFY(text.contains(QStringLiteral("Language=0x419")));
    }

    void linksLeadToPagesOfTheHelp()
    {
        const QStringList known = pages();
        for (const QString &page : known) {
            const QString text = read(QStringLiteral(VELMAR_HELP_SOURCE "/") + page);
            QRegularExpressionMatchIterator links =
                QRegularExpression(QStringLiteral("href=\"([^\"#]+)")).globalMatch(text);
            while (links.hasNext()) {
                const QString target = links.next().captured(1);
                if (target == QLatin1String("style.css"))
                    continue;
                QVERIFY2(known.contains(target), qPrintable(page + QStringLiteral(" -> ") + target));
            }
        }
    }
};

VELMAR_TEST_MAIN(tst_HelpFile)
#include "tst_HelpFile.moc"
