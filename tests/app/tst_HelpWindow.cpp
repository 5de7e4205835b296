/*
 * Reads the help pages first through HelpBook alone, then through the window built over the same
 * folder. The book checks cover the start page, the contents tree, the index and the word search;
 * the window checks drive the three tabs as a reader would and compare the name of the page shown
 * afterwards. Most checks use the real pages laid out beside the program, so renaming a page or an
 * entry there means changing the expected names here. The nesting check writes its own contents
 * file.
 */
#include "HelpBook.h"
#include "HelpWindow.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

// The program's own help window over the pages laid out beside the program
// (VELMAR_APP_DIR/help): contents, index, search, and the Russian text shown.
class tst_HelpWindow : public QObject
{
    Q_OBJECT

private:
    static QString folder() { return QStringLiteral(VELMAR_APP_DIR "/help"); }

    // The source is a whole address; fileName() cuts it down to the bare page name, the form in
    // which the book names its pages too.
    static QString shownPage(const HelpWindow &window) { return window.page->source().fileName(); }

private slots:
    void bookReadsContentsIndexAndStartPage()
    {
        const HelpBook book(folder());
        QCOMPARE(book.startPage(), QStringLiteral("index.htm"));
        QVERIFY(book.contents().size() >= 10);
        QCOMPARE(book.contents().first().name, QStringLiteral("Велмар: справка по программе"));
        QCOMPARE(book.contents().first().page, QStringLiteral("index.htm"));
        QVERIFY(!book.index().isEmpty());
        QCOMPARE(book.index().first().name, QStringLiteral("Акт о снятии товара с продажи"));
        QCOMPARE(book.title(QStringLiteral("index.htm")), QStringLiteral("Велмар: справка по программе"));
    }

    void nestedContentsKeepTheirLevels()
    {
        // The folder holds nothing but toc.hhc, so the book must read its contents without an
        // index or any page being present.
        QTemporaryDir dir;
        QFile toc(dir.filePath(QStringLiteral("toc.hhc")));
        QVERIFY(toc.open(QIODevice::WriteOnly));
        // The li elements are left unclosed and the inner ul follows the object of its parent
        // line, so the level comes from the ul tags. The &amp; has to be decoded, since the name
        // is compared below with a plain &.
        toc.write(R"(<html><body><ul>
            <li><object type="text/sitemap"><param name="Name" value="Первый"><param name="Local" value="a.htm"></object>
            <ul><li><object type="text/sitemap"><param name="Name" value="Вложенный &amp; второй"><param name="Local" value="b.htm"></object></ul>
            <li><object type="text/sitemap"><param name="Name" value="Третий"><param name="Local" value="c.htm"></object>
            </ul></body></html>)");
        toc.close();
        const HelpBook book(dir.path());
        // Two, not three: the nested entry counts as a child of the first one and not as a line of
        // the top level.
        QCOMPARE(book.contents().size(), 2);
        QCOMPARE(book.contents().at(0).children.size(), 1);
        QCOMPARE(book.contents().at(0).children.first().name, QStringLiteral("Вложенный & второй"));
        QCOMPARE(book.contents().at(1).page, QStringLiteral("c.htm"));
    }

    void searchFindsPagesWithEveryWord_data()
    {
        // An empty "found" means that the search must return no page at all; an empty "notFound"
        // means that there is no page to rule out. Blanks count as nothing typed and find nothing,
        // rather than matching every page.
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("notFound");
        QTest::newRow("one word, any case") << "КОМИТЕНТ" << "index.htm" << "";
        QTest::newRow("two words on one page") << "фильтр карточек" << "cards.htm" << "acts.htm";
        QTest::newRow("a word of no page") << "абракадабра" << "" << "index.htm";
        QTest::newRow("nothing typed") << "  " << "" << "index.htm";
    }

    void searchFindsPagesWithEveryWord()
    {
        QFETCH(QString, words);
        QFETCH(QString, found);
        QFETCH(QString, notFound);
        const QStringList pages = HelpBook(folder()).search(words);
        if (!found.isEmpty())
            QVERIFY2(pages.contains(found), qPrintable(pages.join(' ')));
        else
            QVERIFY(pages.isEmpty());
        QVERIFY(notFound.isEmpty() || !pages.contains(notFound));
    }

    void opensOnStartPageInRussian()
    {
        HelpWindow window(folder());
        window.showHelp();
        QCOMPARE(shownPage(window), QStringLiteral("index.htm"));
        QVERIFY(window.page->toPlainText().contains(QStringLiteral("программа учета комиссионной торговли")));
        QCOMPARE(window.tabs->tabText(0), QStringLiteral("Содержание"));
        QCOMPARE(window.tabs->tabText(1), QStringLiteral("Указатель"));
        QCOMPARE(window.tabs->tabText(2), QStringLiteral("Поиск"));
    }

    void contentsLineShowsItsPage()
    {
        HelpWindow window(folder());
        window.showHelp();
        // The recursive flag makes the search go below the top level. value(0) gives null when no
        // line has this name, so a renamed entry fails at the QVERIFY instead of crashing the run.
        QTreeWidgetItem *cards = window.contents->findItems(QStringLiteral("Учетные карточки и фильтр карточек"),
                                                            Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(cards);
        // The signal is sent directly because the mouse action that activates an item, one click
        // or two, depends on the desktop's style.
        emit window.contents->itemActivated(cards, 0);
        QCOMPARE(shownPage(window), QStringLiteral("cards.htm"));

        window.findChild<QToolButton *>(QStringLiteral("back"))->click();
        QCOMPARE(shownPage(window), QStringLiteral("index.htm"));
    }

    // The index narrows as a word is typed; Enter opens the first entry left.
    void indexNarrowsAndOpens()
    {
        HelpWindow window(folder());
        window.showHelp();
        window.indexFilter->setText(QStringLiteral("фи")); // in small letters
        QStringList shown;
        // Filtered entries stay in the list and are merely hidden, so count() still includes them
        // and the visible ones have to be picked out.
        for (int i = 0; i < window.indexList->count(); ++i) {
            if (!window.indexList->item(i)->isHidden())
                shown << window.indexList->item(i)->text();
        }
        QCOMPARE(shown, (QStringList{"Физические лица", "Фильтр карточек"}));
        // The first visible entry is "Физические лица", and its page is references.htm. Opening a
        // hidden entry that stands earlier in the list would show up here as another page.
        QTest::keyClick(window.indexFilter, Qt::Key_Return);
        QCOMPARE(shownPage(window), QStringLiteral("references.htm"));
    }

    void searchListsPagesAndShowsFirst()
    {
        HelpWindow window(folder());
        window.showHelp();
        window.searchWords->setText(QStringLiteral("уценка"));
        window.findChild<QPushButton *>(QStringLiteral("find"))->click();
        QVERIFY(window.searchResults->count() >= 1);
        // A result carries its page name in Qt::UserRole. The first one must already be shown by
        // the search itself, as nothing in the list is clicked here.
        QCOMPARE(shownPage(window), window.searchResults->item(0)->data(Qt::UserRole).toString());

        // This search starts with Enter and the first one with the button, so both ways are
        // covered. A search without hits leaves one row with the message, so the count is 1 and
        // not 0.
        window.searchWords->setText(QStringLiteral("абракадабра"));
        QTest::keyClick(window.searchWords, Qt::Key_Return);
        QCOMPARE(window.searchResults->count(), 1);
        QCOMPARE(window.searchResults->item(0)->text(), QStringLiteral("Ничего не найдено"));
    }
};

VELMAR_TEST_MAIN(tst_HelpWindow)
#include "tst_HelpWindow.moc"
