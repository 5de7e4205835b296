#include "ChangeNotice.h"
#include "ChangesElsewhere.h"
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "MainWindowFixture.h"
#include "SharedModules.h"
#include "StatusPanelBar.h"
#include "StockColours.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "VelmarTestMain.h"

#include <QTest>

#include <memory>

// The main window's answer to another workstation's save. The fixture's store is a file,
// where no other workstation can save; the sale is written behind the window's back and the
// connection's notice is given as the server engine gives it.
class tst_ChangesElsewhere : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f_;
    TForm1 *form1_ = nullptr;

    QString changesPanel() const { return form1_->cardPane()->_sb->text(TForm1::cardChangesPanel); }

    int kolTekOfArticle(int article) const
    {
        Dataset *goods = f_->goods();
        for (int row = 0; row < goods->recordCount(); ++row) {
            goods->setCurrentRow(row);
            if (goods->fieldByName(QStringLiteral("Id"))->asInteger() == article)
                return goods->fieldByName(QStringLiteral("KolTek"))->asInteger();
        }
        return -1000;
    }

    // A sale of one unit of the article, committed elsewhere, and its notice.
    void saleElsewhere(int article, int card) const
    {
        f_->exec(QStringLiteral("INSERT INTO DProdano (Id_Tovar, DateZ, Kol, Cena) VALUES (%1, 45352, 1, 100)")
                     .arg(article));
        emit SharedModules::connection()->changedElsewhere({ChangeNotice{"dprodano", 900, article, card}});
    }

private slots:
    void init()
    {
        f_ = std::make_unique<MainWindowFixture>();
        form1_ = f_->form1();
    }

    void cleanup() { f_.reset(); }

    void anotherCardsRowReadAgainInPlace()
    {
        f_->moveTo(1);
        QCOMPARE(form1_->cardRowColor(4), QColor());
        QVERIFY(changesPanel().isEmpty());

        saleElsewhere(6, 5); // card 5's only unit

        QTRY_COMPARE(form1_->cardRowColor(4), StockColours::clGray);
        QCOMPARE(f_->currentId(f_->cards()), 1);
        QCOMPARE(changesPanel(), ChangesElsewhere::note());
    }

    void currentCardsGoodsReadAgain()
    {
        f_->moveTo(1, 1);
        QCOMPARE(kolTekOfArticle(1), 3);

        saleElsewhere(1, 1);

        QTRY_COMPARE(kolTekOfArticle(1), 2);
        QCOMPARE(f_->currentId(f_->cards()), 1);
        QCOMPARE(changesPanel(), ChangesElsewhere::note());
    }

    void noteGoneWhenTheCardListIsReadAgain()
    {
        saleElsewhere(6, 5);
        QTRY_COMPARE(form1_->cardRowColor(4), StockColours::clGray);

        f_->cards()->close();
        f_->cards()->open();

        QVERIFY(changesPanel().isEmpty());
    }
};

VELMAR_TEST_MAIN(tst_ChangesElsewhere)
#include "tst_ChangesElsewhere.moc"
