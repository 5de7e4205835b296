// The main window on a server that goes away and comes back: a note in the menu bar and
// one notice while the link is down, never a box per list or per action, "Обновить все"
// keeping the lists; once the link is back the lists are read again with their records
// kept, and a sale typed into an open dialog, refused while the link was down, is saved
// once. The program runs on a server of the test's own (PgTestServer), which it stops.
#include "ApplicationComponents.h"
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "LinkNotice.h"
#include "LinkWatch.h"
#include "Modals.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "ProgramValues.h"
#include "SeedStores.h"
#include "ShellFixture.h"
#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormRes.h"
#include "TFrameM.h"
#include "TIniFile.h"
#include "TfDProdano.h"
#include "TfPassword.h"
#include "TfPath.h"
#include "TwwDBSpinEdit.h"
#include "VelmarTestMain.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString passwordRole = QStringLiteral("velmar_pw");
const QString rolePassword = QStringLiteral("velmar-pw-test");
constexpr int restoreWaitMs = 20000;

bool hasEnglish(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

} // namespace

class tst_LinkWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestServer> server_;
    std::unique_ptr<PgTestDatabase> store_;
    std::unique_ptr<ShellFixture> shell_;
    TForm1 *form1_ = nullptr;
    TfDProdano *fDProdano_ = nullptr;
    bool serverAway_ = false;

    template<class T>
    T *create(const char *name)
    {
        auto *window = new T;
        window->setObjectName(QLatin1String(name));
        ApplicationComponents::add(window);
        return window;
    }

    Dataset *query(const char *name) const { return shell_->dataModule()->findDataset(QLatin1String(name)); }
    Connection *connection() const { return shell_->connection(); }
    QLabel *note() const { return form1_->linkWatch()->note(); }
    LinkNotice *notice() const { return form1_->linkWatch()->notice(); }

    int currentId(const char *list) const { return query(list)->fieldByName(QStringLiteral("Id"))->asInteger(); }

    int salesOf(int article, int quantity) const
    {
        Connection other;
        other.open(store_->address());
        Dataset count(&other);
        count.setSql({QStringLiteral("SELECT count(*) FROM DProdano WHERE Id_Tovar = %1 AND Kol = %2")
                          .arg(article)
                          .arg(quantity)});
        count.open();
        return count.field(0)->asInteger();
    }

    // The start as the clerk makes it: the server chosen in fPath, the password typed.
    void startOnServer()
    {
        auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
        Modals::onNextDialog([this, fPath](QWidget *) {
            fPath->rbServer->setChecked(true);
            fPath->eHost->setText(server_->folder());
            fPath->ePort->clear();
            fPath->eDatabase->setText(QUrl(store_->address()).path().mid(1));
            fPath->eUser->setText(passwordRole);
            Modals::onNextDialog([](QWidget *modal) {
                auto *dialog = qobject_cast<TfPassword *>(modal);
                QVERIFY(dialog);
                dialog->ePassword->setText(rolePassword);
                dialog->bOk->click();
            });
            fPath->bOk->click();
        });
        form1_->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(form1_));
        const QList<Dataset *> queries = shell_->dataModule()->findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
        QVERIFY(QTest::qWaitFor([&queries] {
            return std::all_of(queries.begin(), queries.end(), [](const Dataset *q) { return q->isActive(); });
        }));
        QVERIFY(form1_->linkWatch());
    }

    void moveTo(int card, int article)
    {
        QVERIFY(query("qCardGrid")->locate(QStringLiteral("ID"), card));
        QVERIFY(query("qTovarTek")->locate(QStringLiteral("Id"), article));
    }

    void serverGoes()
    {
        QVERIFY2(server_->halt(), qPrintable(server_->error()));
        serverAway_ = true;
        // Nothing is done: the program hears it by itself.
        QTRY_VERIFY_WITH_TIMEOUT(note()->isVisible(), restoreWaitMs);
        QCOMPARE(note()->text(), LinkWatch::lostNote());
    }

    void serverComesBack()
    {
        QVERIFY2(server_->resume(), qPrintable(server_->error()));
        serverAway_ = false;
        QTRY_COMPARE_WITH_TIMEOUT(note()->text(), LinkWatch::backNote(), restoreWaitMs);
    }

private slots:
    void initTestCase()
    {
        qputenv("PGPASSFILE", "/nonexistent/velmar-test-pgpass");
        qunsetenv("PGPASSWORD");
        server_ = std::make_unique<PgTestServer>();
        QVERIFY2(server_->error().isEmpty(), qPrintable(server_->error()));
        store_ = std::make_unique<PgTestDatabase>(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(!store_->address().isEmpty(), qPrintable(store_->error()));
        Connection seed;
        seed.open(store_->address());
        seed.execute(SeedStores::fiveCards());
    }

    void cleanupTestCase()
    {
        store_.reset();
        server_.reset();
    }

    void init()
    {
        shell_ = std::make_unique<ShellFixture>();
        form1_ = create<TForm1>("Form1");
        create<TFormRes>("FormRes");
        create<TFormAbout>("FormAbout");
        create<TfPath>("fPath");
        create<TDmSqlAdd>("DmSqlAdd");
        fDProdano_ = create<TfDProdano>("fDProdano");
        IniFile = std::make_unique<TIniFile>(QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")));
        startOnServer();
    }

    void cleanup()
    {
        shell_.reset();
        form1_ = nullptr;
        if (std::exchange(serverAway_, false)) // a test that failed while the server was away
            server_->resume();
    }

    // The lists keep their rows while the server is away, whatever the clerk does: a move
    // in the card list, "Обновить все"; each such action brings the one notice back, none
    // brings a box. Once the server is back they are read again, each on its record.
    void oneNoticeWhileDownThenListsReadAgainOnTheirRecords()
    {
        moveTo(3, 5);
        serverGoes();
        QVERIFY(notice()->isVisible());
        QVERIFY(!hasEnglish(notice()->message->text()));
        notice()->bClose->click();

        QTest::keyClick(form1_->cardPane()->_g, Qt::Key_Up); // card 2: its goods cannot be read
        QVERIFY(notice()->isVisible());
        form1_->command(QStringLiteral("nCloseOpen"))->trigger();
        QCOMPARE(query("qCardGrid")->recordCount(), 5);
        QCOMPARE(currentId("qCardGrid"), 2);
        QCOMPARE(form1_->findChildren<LinkNotice *>().size(), 1);

        serverComesBack();
        QTRY_VERIFY(!notice()->isVisible());
        QTRY_VERIFY(query("qTovarTek")->isActive());
        QCOMPARE(currentId("qCardGrid"), 2);
        QCOMPARE(query("qTovarTek")->recordCount(), 1);
        QCOMPARE(form1_->goodsPane()->_sb->text(0), QStringLiteral("1"));
        QVERIFY(Modals::boxes().isEmpty());
    }

    // A sale typed into the open dialog: its save while the server is away is refused in
    // Russian and the dialog keeps what was typed; the same save once the server is back
    // goes through, one sale.
    void saleTypedInOpenDialogSavedOnceTheLinkIsBack()
    {
        moveTo(3, 5);
        form1_->aDProdanoExecute();
        const int before = salesOf(5, 2);
        QString refusal;
        bool keptOpen = false;
        QString typedAfterRefusal;
        Modals::whenShown(fDProdano_, [&] {
            fDProdano_->Kol->setFocus();
            fDProdano_->Kol->selectAll();
            QTest::keyClicks(fDProdano_->Kol, QStringLiteral("2"));
            serverGoes();
            Modals::onNextBox([&](QMessageBox *box) {
                refusal = box->text();
                box->accept();
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
            keptOpen = fDProdano_->isVisible();
            typedAfterRefusal = fDProdano_->Kol->text();
            serverComesBack();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        });
        form1_->salesPane()->_NClick();

        QVERIFY2(refusal.startsWith(QStringLiteral("Нет связи с сервером")), qPrintable(refusal));
        QVERIFY2(!hasEnglish(refusal), qPrintable(refusal));
        QVERIFY(keptOpen);
        QCOMPARE(typedAfterRefusal, QStringLiteral("2"));
        QVERIFY(!fDProdano_->isVisible());
        QCOMPARE(salesOf(5, 2), before + 1);
        QTRY_COMPARE(currentId("qCardGrid"), 3);
        QCOMPARE(currentId("qTovarTek"), 5);
    }
};

VELMAR_TEST_MAIN(tst_LinkWatch)
#include "tst_LinkWatch.moc"
