// Two tills on one store: the movement dialogs of this till on the fixture's store, and
// "the other till", a connection of its own to the same file or server database. The
// stock a dialog read when it opened may be gone by the time it saves: the save checks
// the stock in store inside its own write transaction and asks again, with the stock as
// it is now. Small store: article 1 (2 in store at 90), article 2 (1 in store at 5000).
#include "GoodsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "ArticleStock.h"
#include "Connection.h"
#include "Dataset.h"
#include "EngineRefusal.h"
#include "Field.h"
#include "ProgramClock.h"
#include "TfDMovement.h"
#include "TDMSprav.h"
#include "TfDProdano.h"
#include "TwwDBSpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

const QString quantity = QStringLiteral("Неправильно введено количество!\nСохранить?");
const QString price = QStringLiteral("Неправильно введена цена!\nСохранить?");
const QString saved = QStringLiteral("сохранено");

QString stockLine(int stock)
{
    return QStringLiteral("\nТекущий остаток: %1").arg(stock);
}

QString focusedName(const QWidget *dialog)
{
    const QWidget *focused = dialog->focusWidget();
    return focused ? focused->objectName() : QString();
}

void saveByKeys()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
}

// What the other till does, as "sale 2 1" (a sale of one unit of article 2) or
// "markdown 1 10" (article 1 marked down by 10 for its whole stock), each committed at once.
void otherTillDoes(Connection &other, const QString &what)
{
    static int nextId = 900;
    const QStringList words = what.split(QLatin1Char(' '));
    const QString id = QString::number(++nextId);
    if (words[0] == QLatin1String("sale")) {
        other.execute(QStringLiteral("INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) "
                                     "SELECT %1, %2, 46023, %3, CenaTek FROM TovarSum WHERE Id_Tovar = %2")
                          .arg(id, words[1], words[2]));
    } else {
        other.execute(QStringLiteral("INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) "
                                     "SELECT %1, %2, 46023, KolTek, CenaTek, %3 FROM TovarSum WHERE Id_Tovar = %2")
                          .arg(id, words[1], words[2]));
    }
}

} // namespace

class tst_StockAtSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void otherTillMovedMeanwhile_data();
    void otherTillMovedMeanwhile();
    void otherTillSoldBeforeTheDialogOpened();
    void otherTillHoldsTheArticleDuringTheSave();
    void otherTillSavesAfterThisOne();
    void stockQuestionsDefaultToNo_data();
    void stockQuestionsDefaultToNo();
    void faultOfTheStoreIsNotBlamedOnTheEntry();

private:
    TfDMovement *dialog(const QString &name) const
    {
        return ApplicationComponents::find<TfDMovement>(name);
    }
    QString open(TfDMovement *movement, const std::function<void()> &step)
    {
        Modals::whenShown(movement, step);
        return movement->OpenRecord(true, true);
    }
    int stockOf(int article)
    {
        return f->db.scalar(QStringLiteral("SELECT KolTek FROM TovarSum WHERE Id_Tovar = %1").arg(article)).toInt();
    }

    std::unique_ptr<GoodsFixture> f;
    std::unique_ptr<Connection> other;
};

void tst_StockAtSave::initTestCase()
{
    ProgramClock::setFixed(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

void tst_StockAtSave::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_StockAtSave::init()
{
    f = std::make_unique<GoodsFixture>();
    other = std::make_unique<Connection>();
    other->open(f->db.path());
    Modals::journalInto(&f->journal);
}

void tst_StockAtSave::cleanup()
{
    other.reset();
    f.reset();
}

void tst_StockAtSave::otherTillMovedMeanwhile_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("article");
    QTest::addColumn<QString>("kol");       // typed over the proposed quantity; empty: as proposed
    QTest::addColumn<QString>("otherTill");
    QTest::addColumn<QString>("answers"); // Y or N for each question, in turn
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("stockAfter");

    const QString sale = QStringLiteral("fDProdano");
    const QString proposed;
    QTest::newRow("the last unit sold meanwhile, Yes: sold once more, as asked")
        << sale << 2 << proposed << "sale 2 1" << "Y" << QStringList{quantity + stockLine(0), saved} << -1;
    QTest::newRow("the last unit sold meanwhile, No: nothing written")
        << sale << 2 << proposed << "sale 2 1" << "N" << QStringList{quantity + stockLine(0)} << 0;
    QTest::newRow("both of two proposed, one sold meanwhile, No")
        << sale << 1 << proposed << "sale 1 1" << "N" << QStringList{quantity + stockLine(1)} << 1;
    QTest::newRow("one of two taken, the other sold meanwhile: no question")
        << sale << 1 << "1" << "sale 1 1" << "" << QStringList{saved} << 0;
    QTest::newRow("marked down meanwhile: the price is asked with the price now")
        << sale << 2 << proposed << "markdown 2 1000" << "Y"
        << QStringList{price + "\nТекущая цена: 4000,00", saved} << 0;
    QTest::newRow("a return of the last unit, sold meanwhile, No")
        << "fDVozvrat" << 2 << proposed << "sale 2 1" << "N" << QStringList{quantity + stockLine(0)} << 0;
    QTest::newRow("a markdown of the whole stock, one sold meanwhile, No")
        << "fDUcenka" << 1 << proposed << "sale 1 1" << "N" << QStringList{quantity + stockLine(1)} << 1;
}

// The dialog opens on the stock as it was; the other till's save lands before this one.
void tst_StockAtSave::otherTillMovedMeanwhile()
{
    QFETCH(QString, dialog);
    QFETCH(int, article);
    QFETCH(QString, kol);
    QFETCH(QString, otherTill);
    QFETCH(QString, answers);
    QFETCH(QStringList, told);
    QFETCH(int, stockAfter);
    f->showArticle(article);
    for (const QChar answer : answers)
        Modals::answerBox(answer == QLatin1Char('Y') ? QMessageBox::Yes : QMessageBox::No);
    TfDMovement *movement = this->dialog(dialog);

    bool stayedOpen = false;
    QString focused;
    const QString savedId = open(movement, [&] {
        if (auto *minus = movement->findChild<QWidget *>(QStringLiteral("Minus"))) {
            minus->setFocus();
            QTest::keyClicks(minus, QStringLiteral("5"));
        }
        if (!kol.isEmpty()) {
            movement->Kol->setFocus();
            movement->Kol->selectAll();
            QTest::keyClicks(movement->Kol, kol);
        }
        otherTillDoes(*other, otherTill);
        saveByKeys();
        stayedOpen = movement->isVisible();
        focused = focusedName(movement);
        if (stayedOpen)
            movement->_bCancelClick();
    });

    QCOMPARE(f->journal, told);
    QCOMPARE(stockOf(article), stockAfter);
    QCOMPARE(savedId.isEmpty(), answers.endsWith(QLatin1Char('N')));
    if (answers.endsWith(QLatin1Char('N')))
        QCOMPARE(focused, QStringLiteral("Kol"));
}

// The dialog read the stock after the other till's sale: the question comes before the
// save, as always, and the save does not ask it a second time.
void tst_StockAtSave::otherTillSoldBeforeTheDialogOpened()
{
    otherTillDoes(*other, QStringLiteral("sale 2 1"));
    f->showCard(1);
    f->showArticle(2);
    Modals::answerBox(QMessageBox::Yes);
    TfDMovement *movement = dialog(QStringLiteral("fDProdano"));
    const QString savedId = open(movement, [&] {
        movement->Kol->setFocus();
        movement->Kol->selectAll();
        QTest::keyClicks(movement->Kol, QStringLiteral("1"));
        saveByKeys();
    });
    QCOMPARE(f->journal, (QStringList{quantity, saved}));
    QVERIFY(!savedId.isEmpty());
    QCOMPARE(stockOf(2), -1);
}

// Both tills press OK at nearly the same moment: the other till's save has read the
// article's stock inside its transaction and not yet written. This till's save waits
// for it and then finds the last unit gone.
void tst_StockAtSave::otherTillHoldsTheArticleDuringTheSave()
{
    f->showArticle(2);
    const QString store = f->db.path();
    QSemaphore holding, done;
    std::unique_ptr<QThread> otherTill(QThread::create([&] {
        Connection connection;
        connection.open(store);
        connection.beginWrite();
        const auto before = ArticleStock::atSave(connection, 2);
        holding.release();
        QThread::msleep(300);
        if (before && before->quantity >= 1)
            otherTillDoes(connection, QStringLiteral("sale 2 1"));
        connection.execute(QStringLiteral("COMMIT"));
        done.release();
    }));

    Modals::answerBox(QMessageBox::No);
    TfDMovement *movement = dialog(QStringLiteral("fDProdano"));
    const QString savedId = open(movement, [&] {
        otherTill->start();
        QVERIFY(holding.tryAcquire(1, 10000));
        saveByKeys();
        movement->_bCancelClick();
    });
    QVERIFY(done.tryAcquire(1, 10000));
    otherTill->wait();

    QCOMPARE(f->journal, (QStringList{quantity + stockLine(0)}));
    QVERIFY(savedId.isEmpty());
    QCOMPARE(stockOf(2), 0);
}

// This till sold the last unit; the other till, saving a sale of the same unit through
// the same check, finds it gone and writes nothing.
void tst_StockAtSave::otherTillSavesAfterThisOne()
{
    f->showArticle(2);
    TfDMovement *movement = dialog(QStringLiteral("fDProdano"));
    QVERIFY(!open(movement, [] { saveByKeys(); }).isEmpty());

    Dataset sale(other.get());
    sale.setSql({QStringLiteral("Select ID, ID_Tovar, DateZ, Kol, Cena"), QStringLiteral("from DProdano"),
                 QStringLiteral("Where ID_Tovar=2")});
    sale.open();
    sale.append();
    sale.fieldByName(QStringLiteral("ID"))->setAsInteger(950);
    sale.fieldByName(QStringLiteral("ID_Tovar"))->setAsInteger(2);
    sale.fieldByName(QStringLiteral("Kol"))->setAsInteger(1);
    sale.fieldByName(QStringLiteral("Cena"))->setAsFloat(5000);
    const QString salesOfTheUnit = QStringLiteral("SELECT count(*) FROM DProdano WHERE ID_Tovar = 2");
    const int salesBefore = f->db.scalar(salesOfTheUnit).toInt();
    int stockSeen = -99;
    sale.setWriteCheck([&] {
        stockSeen = ArticleStock::atSave(*other, 2)->quantity;
        if (stockSeen < 1)
            throw std::runtime_error("short");
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, sale.post());
    QCOMPARE(stockSeen, 0);
    QVERIFY(sale.isEditing());
    QCOMPARE(stockOf(2), 0);
    QCOMPARE(f->db.scalar(salesOfTheUnit).toInt(), salesBefore);
}

void tst_StockAtSave::stockQuestionsDefaultToNo_data()
{
    QTest::addColumn<bool>("soldMeanwhile");
    QTest::newRow("asked before the save") << false;
    QTest::newRow("asked again at the save") << true;
}

// A stray Enter on a stock question saves nothing.
void tst_StockAtSave::stockQuestionsDefaultToNo()
{
    QFETCH(bool, soldMeanwhile);
    f->showArticle(2);
    bool noIsDefault = false;
    Modals::onNextBox([&](QMessageBox *box) {
        noIsDefault = box->defaultButton()
                   && static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    TfDMovement *movement = dialog(QStringLiteral("fDProdano"));
    const QString savedId = open(movement, [&] {
        if (soldMeanwhile) {
            otherTillDoes(*other, QStringLiteral("sale 2 1"));
        } else {
            movement->Kol->setFocus();
            movement->Kol->selectAll();
            QTest::keyClicks(movement->Kol, QStringLiteral("2"));
        }
        saveByKeys();
        movement->_bCancelClick();
    });
    QVERIFY(noIsDefault);
    QVERIFY(savedId.isEmpty());
    QCOMPARE(stockOf(2), soldMeanwhile ? 0 : 1);
}

// A store that cannot be written is no mistake in the sale: the message says what is
// wrong without "Проверьте полноту…", and the dialog stays open with what was typed.
void tst_StockAtSave::faultOfTheStoreIsNotBlamedOnTheEntry()
{
    Connection &till = *f->module->ADOConnection1;
    till.execute(f->db.onServer() ? QStringLiteral("SET default_transaction_read_only = on")
                                  : QStringLiteral("PRAGMA query_only = 1"));
    f->showArticle(1);
    Modals::answerEveryBox(QMessageBox::Ok);
    TfDMovement *movement = dialog(QStringLiteral("fDProdano"));
    bool stayedOpen = false;
    const QString savedId = open(movement, [&] {
        saveByKeys();
        stayedOpen = movement->isVisible();
        movement->_bCancelClick();
    });
    QVERIFY(stayedOpen);
    QVERIFY(savedId.isEmpty());
    QCOMPARE(f->journal.size(), 1);
    QCOMPARE(f->journal.first(),
             EngineRefusal::wording(EngineRefusal::Refusal{EngineRefusal::Kind::ReadOnly, {}, {}, false}));
}

VELMAR_TEST_MAIN(tst_StockAtSave)

#include "tst_StockAtSave.moc"
