#include "ArticleBarcode.h"
#include "VelmarTestMain.h"

#include <QTest>

// The barcode of an article on its price tag and the reading of a scanned code. The
// codes in the tables were worked out apart from the program (check digits weighed from
// the right end), and the foreign ones are published valid EAN-13s.
class tst_ArticleBarcode : public QObject
{
    Q_OBJECT

private slots:
    void codeOfArticle_data();
    void codeOfArticle();
    void keyThatTenDigitsCannotHold();
    void reading_data();
    void reading();
};

void tst_ArticleBarcode::codeOfArticle_data()
{
    QTest::addColumn<qlonglong>("article");
    QTest::addColumn<QString>("code");
    QTest::newRow("0") << 0LL << "2000000000008";
    QTest::newRow("1") << 1LL << "2000000000015";
    QTest::newRow("6") << 6LL << "2000000000060";
    QTest::newRow("125") << 125LL << "2000000001258";
    QTest::newRow("4711") << 4711LL << "2000000047119";
    QTest::newRow("1000000000") << 1000000000LL << "2010000000007";
    QTest::newRow("9876543210") << 9876543210LL << "2098765432103";
    QTest::newRow("largest") << 9999999999LL << "2099999999998";
}

// Each code is made from its key and read back to it.
void tst_ArticleBarcode::codeOfArticle()
{
    QFETCH(qlonglong, article);
    QFETCH(QString, code);
    QCOMPARE(ArticleBarcode::ofArticle(article), code);
    const ArticleBarcode read(code);
    QVERIFY(read.isArticle());
    QCOMPARE(read.article(), article);
}

// A key of eleven digits would lose its first digit in the code and name another article.
void tst_ArticleBarcode::keyThatTenDigitsCannotHold()
{
    QCOMPARE(ArticleBarcode::ofArticle(10000000000LL), QString());
    QCOMPARE(ArticleBarcode::ofArticle(-1), QString());
}

void tst_ArticleBarcode::reading_data()
{
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<ArticleBarcode::Reading>("reading");
    QTest::addColumn<qlonglong>("article");
    using R = ArticleBarcode::Reading;
    QTest::newRow("article 125") << "2000000001258" << R::Article << 125LL;
    QTest::newRow("blanks around") << " 2000000001258\n" << R::Article << 125LL;
    QTest::newRow("check digit one off") << "2000000001259" << R::WrongCheckDigit << 0LL;
    QTest::newRow("two digits swapped") << "2000000002158" << R::WrongCheckDigit << 0LL;
    QTest::newRow("twelve digits") << "200000000125" << R::NotThirteenDigits << 0LL;
    QTest::newRow("fourteen digits") << "20000000012580" << R::NotThirteenDigits << 0LL;
    QTest::newRow("a letter") << "200000000125A" << R::NotThirteenDigits << 0LL;
    QTest::newRow("empty") << "" << R::NotThirteenDigits << 0LL;
    QTest::newRow("other digits (Arabic-Indic)") << QString::fromUtf8("٢٠٠٠٠٠٠٠٠١٢٥٨") << R::NotThirteenDigits << 0LL;
    QTest::newRow("EAN-13 of a maker 4006381333931") << "4006381333931" << R::NotInStore << 0LL;
    QTest::newRow("EAN-13 of a maker 5901234123457") << "5901234123457" << R::NotInStore << 0LL;
    QTest::newRow("ISBN 9780306406157") << "9780306406157" << R::NotInStore << 0LL;
    QTest::newRow("ISBN 9783161484100") << "9783161484100" << R::NotInStore << 0LL;
    QTest::newRow("in-store 21 range") << "2100000001255" << R::NotInStore << 0LL;
}

void tst_ArticleBarcode::reading()
{
    QFETCH(QString, scanned);
    QFETCH(ArticleBarcode::Reading, reading);
    QFETCH(qlonglong, article);
    const ArticleBarcode read(scanned);
    QCOMPARE(read.reading(), reading);
    QCOMPARE(read.article(), article);
}

VELMAR_TEST_MAIN(tst_ArticleBarcode)
#include "tst_ArticleBarcode.moc"
