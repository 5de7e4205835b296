#include "MainWindowFixture.h"

#include "ApplicationComponents.h"
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "TDMSprav.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormRes.h"
#include "TFrameM.h"
#include "TfPath.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

MainWindowFixture::MainWindowFixture() : shell_(std::make_unique<ShellFixture>())
{
    fillStore();
    form1_ = create<TForm1>("Form1");
    create<TFormRes>("FormRes");
    create<TFormAbout>("FormAbout");
    create<TfPath>("fPath");
    IniFile = std::make_unique<TIniFile>(QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")));
    start();
}

MainWindowFixture::~MainWindowFixture()
{
    shell_.reset();
}

void MainWindowFixture::start()
{
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
    Modals::onNextDialog([fPath](QWidget *) { fPath->bOk->click(); });
    form1_->showMaximized();
    form1_->activateWindow();
    if (!QTest::qWaitForWindowActive(form1_))
        throw std::runtime_error("the main window did not become active");
}

void MainWindowFixture::fillStore() const
{
    exec(QStringLiteral(R"(
        INSERT INTO Fiz (id, Name) VALUES
            (1, 'СИДОРОВ'), (2, 'АНДРЕЕВ'), (3, 'БОРИСОВА'), (4, 'ВОЛКОВ'), (5, 'ГРОМОВ');
        INSERT INTO Predmet (id, Name) VALUES (1, 'ЯЩИК'), (2, 'ШУБА'), (3, 'ЧАСЫ');
        INSERT INTO Card (ID, id_Fiz, DateZ, DateV) VALUES
            (1, 1, 45000, NULL), (2, 2, 45010, 45100), (3, 3, 45020, NULL),
            (4, 4, 45030, NULL), (5, 5, 45040, NULL);
        INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) VALUES
            (1, 1, 3, 'НАСТЕННЫЕ', 'A-1', 1, 5, 100, 20),
            (2, 1, 1, 'ХРУСТАЛЬ', 'A-2', 1, 2, 300, 20),
            (3, 2, 2, 'НОРКОВАЯ', 'B-1', 1, 1, 5000, 20),
            (4, 3, 1, 'СИНЯЯ', 'C-1', 1, 1, 250.5, 20),
            (5, 3, 3, 'НАРУЧНЫЕ', 'C-2', 1, 4, 1200, 20),
            (6, 5, 2, 'ЛИСЬЯ', 'E-1', 1, 1, 7000, 20);
        INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES
            (1, 1, 45050, 1, 100), (2, 2, 45050, 2, 300), (3, 3, 45060, 1, 5000), (4, 4, 45070, 2, 250.5);
        INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (1, 1, 45080, 1, 100, 1);
        INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (1, 1, 45090, 3, 100, 10);
    )"));
}

Dataset *MainWindowFixture::query(const char *name) const
{
    return shell_->dataModule()->findDataset(QLatin1String(name));
}

Dataset *MainWindowFixture::cards() const
{
    return query("qCardGrid");
}

Dataset *MainWindowFixture::goods() const
{
    return query("qTovarTek");
}

void MainWindowFixture::exec(const QString &sql) const
{
    Connection connection;
    connection.open(shell_->databasePath());
    connection.execute(sql);
}

void MainWindowFixture::setRefreshCard(bool on) const
{
    exec(QStringLiteral("UPDATE Const SET RefreshCard = %1").arg(on ? 1 : 0));
    Dataset *constants = query("qConst");
    constants->close();
    constants->open();
}

void MainWindowFixture::moveTo(int card, int article) const
{
    if (!cards()->locate(QStringLiteral("ID"), card))
        throw std::runtime_error("no such card");
    if (article != 0 && !goods()->locate(QStringLiteral("Id"), article))
        throw std::runtime_error("no such article on the card");
}

int MainWindowFixture::currentId(const Dataset *dataSet) const
{
    return dataSet->isEmpty() ? 0 : dataSet->fieldByName(QStringLiteral("Id"))->asInteger();
}
