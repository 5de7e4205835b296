/*
 * Builds the program's connection and queries and keeps dependent queries in step with the current
 * record. A change on a data source closes the detail queries, sets their parameter from the
 * master's current record and opens them again; opening a city's streets also re-reads the list of
 * all streets. Saved or deleted movements and articles are passed outwards, to the main window
 * through MainWindowLink. The components are children of the module, and lookup by name searches
 * that same child list.
 */
#include "TDMSprav.h"

#include "CardListStatement.h"
#include "Field.h"
#include "MainWindowLink.h"
#include "Parameter.h"

TDMSprav *DMSprav = nullptr;

// The order of creation is the order of children(), and so the order in which ReopenAllQueries
// reads the queries. The data sources get their datasets before connectHandlers runs, so attaching
// them here starts no detail query. The global pointer is set last, when the fields and handlers
// are in place.
TDMSprav::TDMSprav(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMSprav"));
    dsGorod = new DataSource(this);
    dsGorod->setObjectName(QStringLiteral("dsGorod"));
    dsTovarTek = new DataSource(this);
    dsTovarTek->setObjectName(QStringLiteral("dsTovarTek"));
    ADOConnection1 = new Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));

    qFiz = makeQuery(SharedQuery::qFiz, {"Select * ", "From Fiz", "Order By Name"});
    qStreetAll = makeQuery(SharedQuery::qStreetAll, {"Select * ", "From Street", "Order By Name"});
    qPredmet = makeQuery(SharedQuery::qPredmet, {"Select *", "from Predmet", "Order By Name"});
    qCard = makeQuery(SharedQuery::qCard, {"Select *", "from Card", "Where Id=:Id"});
    qStreet = makeQuery(SharedQuery::qStreet, {"Select * ", "From Street", "Where Id_Gorod=:ID_Gorod", "Order By Name"});
    qGorod = makeQuery(SharedQuery::qGorod, {"Select * ", "From Gorod", "Order By Name"});
    qKem = makeQuery(SharedQuery::qKem, {"Select *", "from Kem", "Order By Name"});
    qEdIzm = makeQuery(SharedQuery::qEdIzm, {"Select *", "from EdIzm", "Order By Name"});
    qDUcenka = makeQuery(SharedQuery::qDUcenka, {"Select *", "from qDUcenka", "where Id_Tovar=:ID_Tovar"});
    qDVozvrat = makeQuery(SharedQuery::qDVozvrat, {"Select *", "from qDVozvrat", "where Id_Tovar=:ID_Tovar"});
    qTovar = makeQuery(SharedQuery::qTovar, {"Select *", "From Tovar", "where Id=:Id"});
    qTovarTek = makeQuery(SharedQuery::qTovarTek, {"Select *", "from qTovarTek", "Where Id_Card=:Id_Card"});
    qConst = makeQuery(SharedQuery::qConst, {"Select *", "From Const"});
    qDProdano = makeQuery(SharedQuery::qDProdano, {"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
    qCardGrid = makeQuery(SharedQuery::qCardGrid, CardListStatement().lines());
    qAktUcenka = makeQuery(SharedQuery::qAktUcenka, {"Select *", "from qAktUcenka", "Order By G,Nom"});
    qProiz = makeQuery(SharedQuery::qProiz, {"Select *", "From Proiz", "Order By Name"});
    qReferences = makeQuery(SharedQuery::qReferences, {"Select *", "From [References]"});
    qAktUcenkaEdit = makeQuery(SharedQuery::qAktUcenkaEdit, {"Select *", "from AktUcenka", "Where Id=:Id"});

    dsGorod->setDataSet(qGorod);
    dsTovarTek->setDataSet(qTovarTek);
    declareParameters();
    declarePersonFields();
    declareMovementFields();
    declareCardGridFields();
    connectHandlers();
    DMSprav = this;
}

TDMSprav::~TDMSprav()
{
    // The queries close while the module is still whole, before its children go.
    ADOConnection1->close();
    // If another module has taken over the global pointer since, it is left alone.
    if (DMSprav == this)
        DMSprav = nullptr;
}

// The query becomes a child of the module, which deletes it, and its object name is what
// findDataset looks for.
Dataset *TDMSprav::makeQuery(SharedQuery::Name name, const QStringList &sql)
{
    auto *query = new Dataset(ADOConnection1, this);
    query->setObjectName(SharedQuery::name(name));
    query->setSql(sql);
    return query;
}

// The parameters the handlers fill; "text" ones accept a whole number as well.
void TDMSprav::declareParameters()
{
    qCard->addParam("Id", FieldType::String);
    qStreet->addParam("ID_Gorod", FieldType::String);
    qDUcenka->addParam("ID_Tovar", FieldType::String);
    qDVozvrat->addParam("ID_Tovar", FieldType::String);
    qTovar->addParam("Id", FieldType::Integer);
    qTovarTek->addParam("Id_Card", FieldType::Integer);
    qDProdano->addParam("ID_Tovar", FieldType::String);
    qAktUcenkaEdit->addParam("Id", FieldType::String);
}

void TDMSprav::declarePersonFields()
{
    qFiz->addField("Name", FieldType::String, "Фамилия Имя Отчество", 40)->setSize(50);
    qFiz->addField("DR", FieldType::Date, "Дата~рождения", 10);
    qFiz->addField("Pasp_S", FieldType::String, "Паспорт:~серия", 5)->setSize(10);
    qFiz->addField("Pasp_N", FieldType::String, "Паспорт:~номер", 6)->setSize(6);
    // Lookup fields tie qFiz to the lists they read: ReopenQueriesFirst, when given qFiz, also
    // opens qGorod, qStreetAll and qKem.
    qFiz->addLookupField("lGorod", 20, "ID_Gorod", qGorod, "id", "Name")->setDisplayLabel("Город");
    // Reads qStreetAll and not qStreet, which holds only the streets of the current city, while a
    // person may live in another.
    qFiz->addLookupField("lStreet", 20, "ID_Street", qStreetAll, "ID", "Name")->setDisplayLabel("Улица");
    qFiz->addField("Dom", FieldType::String, "Дом", 5)->setSize(10);
    qFiz->addField("Kv", FieldType::SmallInt, "Квартира", 10);
    qFiz->addField("id", FieldType::Integer, QString(), 10, false);
    qFiz->addField("ID_Gorod", FieldType::Integer, QString(), 10, false);
    qFiz->addField("ID_Street", FieldType::Integer, QString(), 10, false);
    qFiz->addField("Id_Kem", FieldType::Integer, QString(), 10, false);
    qFiz->addField("Kogda", FieldType::Date, QString(), 10, false);
    qFiz->addLookupField("lKem", 100, "Id_Kem", qKem, "id", "Name");
}

void TDMSprav::declareMovementFields()
{
    qDUcenka->addField("DateZ", FieldType::Date, "Дата~уценки", 10);
    qDUcenka->addField("Minus", FieldType::Currency, "Сумма~уценки", 10);
    qDUcenka->addField("Cena", FieldType::Currency, "Цена до~уценки", 8);
    qDUcenka->addField("Kol", FieldType::Integer, "Кол-во~уц-х", 5);
    qDUcenka->addField("CenaPosle", FieldType::Currency, "Цена~после", 8);
    qDUcenka->addField("ID", FieldType::Integer, QString(), 10, false);
    qDUcenka->addField("ID_Tovar", FieldType::Integer, QString(), 10, false);

    qDVozvrat->addField("DateZ", FieldType::Date, "Дата возврата", 12);
    qDVozvrat->addField("Kol", FieldType::Integer, "Количество", 10);
    qDVozvrat->addField("Cena", FieldType::Currency, "Цена", 10);
    qDVozvrat->addField("vKolCena", FieldType::Currency, "Сумма", 10);
    qDVozvrat->addField("NomAkt", FieldType::Integer, "№ акта", 10);
    qDVozvrat->addField("ID", FieldType::Integer, "№", 10, false);
    qDVozvrat->addField("ID_Tovar", FieldType::Integer, QString(), 10, false);

    qDProdano->addField("DateZ", FieldType::Date, "Дата продажи", 12);
    qDProdano->addField("Kol", FieldType::Integer, "Количество", 10);
    qDProdano->addField("Cena", FieldType::Currency, "Цена", 10);
    qDProdano->addField("pKolCena", FieldType::Currency, "Сумма", 10);
    qDProdano->addField("ID", FieldType::Integer, QString(), 10, false);
    qDProdano->addField("ID_Tovar", FieldType::Integer, QString(), 10, false);
}

void TDMSprav::declareCardGridFields()
{
    qCardGrid->addField("IsDateV", FieldType::SmallInt, "З", 2);
    qCardGrid->addField("ID", FieldType::Integer, "№ карты", 10);
    qCardGrid->addField("Name", FieldType::String, "ФИО комитента", 50)->setSize(50);
    qCardGrid->addField("DateZ", FieldType::Date, "Дата", 18);
    qCardGrid->addField("DateV", FieldType::Date, "Дата закрытия", 18);
    qCardGrid->addField("ID_Fiz", FieldType::Integer, QString(), 10, false);
    qCardGrid->addField("Max", FieldType::Float, QString(), 10, false);
    qCardGrid->addField("Min", FieldType::Float, QString(), 10, false);
}

void TDMSprav::connectHandlers()
{
    connect(qStreet, &Dataset::afterOpen, this, &TDMSprav::qStreetAfterOpen);
    connect(qStreet, &Dataset::afterInsert, this, &TDMSprav::qStreetAfterInsert);
    connect(dsGorod, &DataSource::dataChange, this, &TDMSprav::dsGorodDataChange);
    connect(dsTovarTek, &DataSource::dataChange, this, &TDMSprav::dsTovarTekDataChange);
    // Sales, returns and markdowns share the handlers named after qDProdano. Saving and deleting
    // share one as well, since after either the main window has to read its lists again.
    for (Dataset *movements : {qDUcenka, qDVozvrat, qDProdano}) {
        connect(movements, &Dataset::afterInsert, this, &TDMSprav::qDProdanoAfterInsert);
        connect(movements, &Dataset::afterPost, this, &TDMSprav::qDProdanoAfterPost);
        connect(movements, &Dataset::afterDelete, this, &TDMSprav::qDProdanoAfterPost);
    }
    connect(qTovar, &Dataset::afterPost, this, &TDMSprav::qTovarAfterPost);
    connect(qTovar, &Dataset::afterDelete, this, &TDMSprav::qTovarAfterPost);
}

// Searches the direct children in order and returns the first match. An empty name is turned away
// first, or it would match a child that has no object name.
QObject *TDMSprav::findComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (QObject *component : children()) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

// Also null when the name belongs to a component that is not a dataset, such as dsGorod.
Dataset *TDMSprav::findDataset(const QString &name) const
{
    return qobject_cast<Dataset *>(findComponent(name));
}

Dataset *TDMSprav::dataset(SharedQuery::Name query) const
{
    return findDataset(SharedQuery::name(query));
}

// MainWindowLink is not a QObject, so the cast looks at the real object behind it. The flag is
// needed because mainWindowObject_ is null in two cases: the window never was a QObject, or it was
// one and has been destroyed.
void TDMSprav::setMainWindow(MainWindowLink *mainWindow)
{
    mainWindow_ = mainWindow;
    mainWindowObject_ = dynamic_cast<QObject *>(mainWindow);
    mainWindowIsObject_ = mainWindowObject_ != nullptr;
}

MainWindowLink *TDMSprav::mainWindow() const
{
    // A main window that was a QObject and has been destroyed is no longer called.
    if (mainWindowIsObject_ && !mainWindowObject_)
        return nullptr;
    // A window that is not a QObject cannot be watched, so setMainWindow(nullptr) must be called
    // before it is destroyed.
    return mainWindow_;
}

// The value of a field in the current record; null when the dataset is closed or empty.
QVariant TDMSprav::currentValue(const Dataset *dataSet, const QString &fieldName)
{
    // An empty dataset in the Insert state still has a record, the one being added, so its value
    // is read.
    if (!dataSet->isActive() || (dataSet->isEmpty() && dataSet->state() != Dataset::State::Insert))
        return QVariant();
    return dataSet->fieldByName(fieldName)->value();
}

// Handlers ----------------------------------------------------------------------------

void TDMSprav::qStreetAfterOpen(Dataset *)
{
    // The lStreet lookup of qFiz reads this full list, so it is read again whenever the city's
    // streets are opened.
    qStreetAll->close();
    qStreetAll->open();
}

void TDMSprav::qStreetAfterInsert(Dataset *)
{
    // The new street is put in the current city; without one the value is null.
    qStreet->fieldByName("Id_Gorod")->setValue(currentValue(qGorod, "ID"));
}

void TDMSprav::dsGorodDataChange(Field *)
{
    // The parameter must be set before the open that uses it. Without a current city it is null,
    // and an SQL comparison with NULL matches no row. The open then leads on to qStreetAfterOpen.
    qStreet->close();
    qStreet->paramByName("ID_Gorod")->setValue(currentValue(qGorod, "Id"));
    qStreet->open();
}

void TDMSprav::dsTovarTekDataChange(Field *)
{
    // The key is taken once, so the three queries are opened for the same article. The field
    // passed in is ignored: whichever one changed, sales, returns and markdowns are all read
    // again.
    const QVariant article = currentValue(qTovarTek, "Id");
    for (Dataset *movements : {qDProdano, qDVozvrat, qDUcenka}) {
        movements->close();
        movements->paramByName("Id_Tovar")->setValue(article);
        movements->open();
    }
}

void TDMSprav::qDProdanoAfterInsert(Dataset *dataSet)
{
    dataSet->fieldByName("ID_Tovar")->setValue(currentValue(qTovarTek, "ID"));
}

void TDMSprav::qDProdanoAfterPost(Dataset *)
{
    // The card list comes first, because the goods read next are those of its current card.
    if (MainWindowLink *window = mainWindow()) {
        window->RefreshCardGrid();
        window->OpenCardGoods();
    }
}

// Unlike a movement, a saved or deleted article re-reads the card list alone, without
// OpenCardGoods.
void TDMSprav::qTovarAfterPost(Dataset *)
{
    if (MainWindowLink *window = mainWindow())
        window->RefreshCardGrid();
}
