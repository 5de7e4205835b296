#include "TDMVyplata.h"

#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "TDMSprav.h"

#include <stdexcept>

TDMVyplata::TDMVyplata(Connection *connection, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMVyplata"));
    qFizSaldo = makeQuery(QStringLiteral("qFizSaldo"), {"Select *", "from qFizSaldo", "Order By Name, Id"});
    qFizProdano = makeQuery(QStringLiteral("qFizProdano"),
                            {"Select *", "from qFizProdano", "Where Id_Fiz=:Id_Fiz", "Order By DateZ, ID"});
    qVyplata = makeQuery(QStringLiteral("qVyplata"),
                         {"Select *", "from qVyplata", "Where Id_Fiz=:Id_Fiz", "Order By DateZ, Nom"});
    qVyplataEdit = makeQuery(QStringLiteral("qVyplataEdit"), {"Select *", "from Vyplata", "Where Id=:Id"});
    scratch_ = makeQuery(QStringLiteral("qSaldo"), {"Select Saldo", "from FizSum", "Where Id_Fiz=:Id_Fiz"});
    for (Dataset *query : {qFizProdano, qVyplata, scratch_})
        query->addParam(QStringLiteral("Id_Fiz"), FieldType::Integer);
    qVyplataEdit->addParam(QStringLiteral("Id"), FieldType::String);
    for (Dataset *query : {qFizSaldo, qFizProdano, qVyplata, qVyplataEdit, scratch_})
        query->setConnection(connection);
    declareFields();
}

TDMVyplata *TDMVyplata::shared()
{
    if (!DMSprav)
        throw std::runtime_error("Модуль данных DMSprav не создан");
    if (auto *module = DMSprav->findChild<TDMVyplata *>(QString(), Qt::FindDirectChildrenOnly))
        return module;
    return new TDMVyplata(DMSprav->ADOConnection1, DMSprav);
}

Dataset *TDMVyplata::makeQuery(const QString &name, const QStringList &sql)
{
    auto *query = new Dataset(nullptr, this);
    query->setObjectName(name);
    query->setSql(sql);
    return query;
}

void TDMVyplata::declareFields()
{
    qFizSaldo->addField("Name", FieldType::String, "Комитент", 40)->setSize(50);
    qFizSaldo->addField("Prodano", FieldType::Currency, "Продано", 14);
    qFizSaldo->addField("Komissiya", FieldType::Currency, "Комиссия", 12);
    qFizSaldo->addField("KVyplate", FieldType::Currency, "К выплате", 14);
    qFizSaldo->addField("Vyplacheno", FieldType::Currency, "Выплачено", 14);
    qFizSaldo->addField("Saldo", FieldType::Currency, "Задолженность", 14);
    qFizSaldo->addField("Id", FieldType::Integer, QString(), 10, false);
    qFizSaldo->addField("Pasp_S", FieldType::String, QString(), 10, false);
    qFizSaldo->addField("Pasp_N", FieldType::String, QString(), 10, false);
    qFizSaldo->addField("Dolg", FieldType::Integer, QString(), 10, false);

    qFizProdano->addField("DateZ", FieldType::Date, "Дата", 10);
    qFizProdano->addField("Card_Id", FieldType::Integer, "Карточка", 8);
    qFizProdano->addField("Art", FieldType::String, "Артикул", 10);
    qFizProdano->addField("Name", FieldType::String, "Наименование", 30);
    qFizProdano->addField("Kol", FieldType::Integer, "Кол-во", 6);
    qFizProdano->addField("Cena", FieldType::Currency, "Цена", 12);
    qFizProdano->addField("Summa", FieldType::Currency, "Сумма", 12);
    qFizProdano->addField("Procent", FieldType::Float, "%", 5);
    qFizProdano->addField("Komissiya", FieldType::Currency, "Комиссия", 12);
    qFizProdano->addField("KVyplate", FieldType::Currency, "К выплате", 12);
    qFizProdano->addField("ID", FieldType::Integer, QString(), 10, false);
    qFizProdano->addField("Id_Fiz", FieldType::Integer, QString(), 10, false);
    qFizProdano->addField("Tovar_Id", FieldType::Integer, QString(), 10, false);

    qVyplata->addField("Nom", FieldType::Integer, "№", 8);
    qVyplata->addField("DateZ", FieldType::Date, "Дата", 10);
    qVyplata->addField("Summa", FieldType::Currency, "Сумма", 14);
    qVyplata->addField("Prim", FieldType::String, "Примечание", 40)->setSize(100);
    qVyplata->addField("Id", FieldType::Integer, QString(), 10, false);
    qVyplata->addField("Id_Fiz", FieldType::Integer, QString(), 10, false);
    qVyplata->addField("G", FieldType::Integer, QString(), 10, false);

    qVyplataEdit->addField("Nom", FieldType::Integer, "№", 8);
    qVyplataEdit->addField("DateZ", FieldType::Date, "Дата", 10);
    qVyplataEdit->addField("Id_Fiz", FieldType::Integer, "Комитент", 10);
    qVyplataEdit->addField("Summa", FieldType::Currency, "Сумма", 14);
    qVyplataEdit->addField("Prim", FieldType::String, "Примечание", 40)->setSize(100);
    qVyplataEdit->addField("Id", FieldType::Integer, QString(), 10, false);
}

void TDMVyplata::showConsignor(const QVariant &fizId)
{
    for (Dataset *query : {qFizProdano, qVyplata}) {
        query->close();
        query->paramByName(QStringLiteral("Id_Fiz"))->setValue(fizId);
        query->open();
    }
}

void TDMVyplata::refreshBalances(const QVariant &fizId)
{
    qFizSaldo->close();
    qFizSaldo->open();
    if (!fizId.isNull())
        qFizSaldo->locate(QStringLiteral("Id"), fizId);
}

double TDMVyplata::balance(const QVariant &fizId)
{
    scratch_->close();
    scratch_->paramByName(QStringLiteral("Id_Fiz"))->setValue(fizId);
    scratch_->open();
    const double owed = scratch_->isEmpty() ? 0.0 : scratch_->fieldByName(QStringLiteral("Saldo"))->asFloat();
    scratch_->close();
    return owed;
}
