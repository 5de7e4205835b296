/*
 * Builds the SQL datasets behind settlements with consignors and runs them for one consignor at a
 * time. The constructor creates every query, declares the parameters, attaches the connection and
 * then adds fields, opening nothing. The public methods share one cycle: close, set parameters,
 * open. Some leave a dataset open for the caller to read; balance, period and cardsSoldUpTo
 * instead take one row from a private query and close it again.
 */
#include "TDMVyplata.h"

#include "Connection.h"
#include "DateSerial.h"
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
    // The upper bound is the day after pDate2, exclusive: a sale with DateZ 45000.75 still counts
    // for pDate2 = 45000, where DateZ <= :pDate2 would drop it.
    qOtchet = makeQuery(QStringLiteral("qOtchet"),
                        {"Select *", "from qFizProdano", "Where Id_Fiz=:Id_Fiz And DateZ >= :pDate1 And DateZ < :pDate2 + 1",
                         "Order By DateZ, ID"});
    // The left join keeps a consignor whose Id_Kem matches no row of Kem; lKem is null then.
    qFizPasp = makeQuery(QStringLiteral("qFizPasp"),
                         {"Select f.*, k.Name As lKem", "from Fiz f Left Join Kem k On k.id = f.Id_Kem", "Where f.id=:Id_Fiz"});
    // Before the period: sales and payouts dated before day pDate1; in it: pDate1 up to
    // the day after pDate2.
    figures_ = makeQuery(QStringLiteral("qPeriod"), {
        "Select round(b.Due - b.Paid, 2) As Opening, p.Sold, p.Commission, p.Due, p.Paid,",
        "       round(b.Due - b.Paid + p.Due - p.Paid, 2) As Closing",
        "from (Select (Select coalesce(sum(KVyplate), 0) From qFizProdano Where Id_Fiz=:Id_Fiz And DateZ < :pDate1) As Due,",
        "             (Select coalesce(sum(Summa), 0) From Vyplata Where Id_Fiz=:Id_Fiz And DateZ < :pDate1) As Paid) b,",
        "     (Select round(coalesce(sum(Summa), 0), 2) As Sold, round(coalesce(sum(Komissiya), 0), 2) As Commission,",
        "             round(coalesce(sum(KVyplate), 0), 2) As Due,",
        "             (Select round(coalesce(sum(Summa), 0), 2) From Vyplata",
        "               Where Id_Fiz=:Id_Fiz And DateZ >= :pDate1 And DateZ < :pDate2 + 1) As Paid",
        "      From qFizProdano Where Id_Fiz=:Id_Fiz And DateZ >= :pDate1 And DateZ < :pDate2 + 1) p"});
    // The inner Select drops repeated cards and orders them before they are joined: sales of cards
    // 15, 12 and 15 give "12, 15". An aggregate without Group By returns exactly one row, even for
    // a consignor with no sales.
    cards_ = makeQuery(QStringLiteral("qCardsSold"),
                       {"Select group_concat(Card_Id, ', ') As Cards",
                        "from (Select Distinct Card_Id From qFizProdano Where Id_Fiz=:Id_Fiz And DateZ < :pDate2 + 1 Order By Card_Id) As sold"});
    // qFizSaldo is missing here because it lists all consignors, and qVyplataEdit because it finds
    // its payout by Id.
    for (Dataset *query : {qFizProdano, qVyplata, scratch_, qOtchet, qFizPasp, figures_, cards_})
        query->addParam(QStringLiteral("Id_Fiz"), FieldType::Integer);
    for (Dataset *query : {qOtchet, figures_})
        query->addParam(QStringLiteral("pDate1"), FieldType::Float);
    // cards_ has an end day but no pDate1; setPeriod allows for that.
    for (Dataset *query : {qOtchet, figures_, cards_})
        query->addParam(QStringLiteral("pDate2"), FieldType::Float);
    qVyplataEdit->addParam(QStringLiteral("Id"), FieldType::String);
    // makeQuery leaves the queries without a connection. This loop finds them as the module's
    // direct children, so a new query must be made above it to be connected.
    for (Dataset *query : findChildren<Dataset *>(QString(), Qt::FindDirectChildrenOnly))
        query->setConnection(connection);
    declareFields();
}

// The lookup relies on parentage instead of a stored pointer: the module made here becomes a
// direct child of DMSprav, so the next call finds it, and it is deleted along with DMSprav.
TDMVyplata *TDMVyplata::shared()
{
    if (!DMSprav)
        throw std::runtime_error("Модуль данных DMSprav не создан");
    if (auto *module = DMSprav->findChild<TDMVyplata *>(QString(), Qt::FindDirectChildrenOnly))
        return module;
    return new TDMVyplata(DMSprav->ADOConnection1, DMSprav);
}

// The module owns the query as its parent. Each entry of sql is one line of the statement.
Dataset *TDMVyplata::makeQuery(const QString &name, const QStringList &sql)
{
    auto *query = new Dataset(nullptr, this);
    query->setObjectName(name);
    query->setSql(sql);
    return query;
}

// Covers the datasets that stay open for callers. scratch_, figures_ and cards_ get no
// declarations; their results are read by column name straight after opening.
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

    for (Dataset *sales : {qFizProdano, qOtchet})
        declareSaleFields(sales);

    qFizPasp->addField("Name", FieldType::String, "Комитент", 40);
    qFizPasp->addField("Pasp_S", FieldType::String, "Серия", 10);
    qFizPasp->addField("Pasp_N", FieldType::String, "Номер", 6);
    qFizPasp->addField("Kogda", FieldType::Date, "Выдан", 10);
    // lKem is the alias that the query gives to Kem's Name, apart from the consignor's own Name.
    qFizPasp->addField("lKem", FieldType::String, "Кем выдан", 40);
    qFizPasp->addField("id", FieldType::Integer, QString(), 10, false);

    qVyplata->addField("Nom", FieldType::Integer, "№", 8);
    qVyplata->addField("DateZ", FieldType::Date, "Дата", 10);
    qVyplata->addField("Summa", FieldType::Currency, "Сумма", 14);
    qVyplata->addField("Prim", FieldType::String, "Примечание", 40)->setSize(100);
    qVyplata->addField("Id", FieldType::Integer, QString(), 10, false);
    qVyplata->addField("Id_Fiz", FieldType::Integer, QString(), 10, false);
    qVyplata->addField("G", FieldType::Integer, QString(), 10, false);

    qVyplataEdit->addField("Nom", FieldType::Integer, "№", 8);
    qVyplataEdit->addField("DateZ", FieldType::Date, "Дата", 10);
    // Id_Fiz has a caption here, unlike in qVyplata, where all rows belong to the consignor
    // already chosen.
    qVyplataEdit->addField("Id_Fiz", FieldType::Integer, "Комитент", 10);
    qVyplataEdit->addField("Summa", FieldType::Currency, "Сумма", 14);
    qVyplataEdit->addField("Prim", FieldType::String, "Примечание", 40)->setSize(100);
    qVyplataEdit->addField("Id", FieldType::Integer, QString(), 10, false);
}

// Both qFizProdano and qOtchet select all columns of the same source, so one list keeps the sales
// and the report rows alike.
void TDMVyplata::declareSaleFields(Dataset *sales)
{
    sales->addField("DateZ", FieldType::Date, "Дата", 10);
    sales->addField("Card_Id", FieldType::Integer, "Карточка", 8);
    sales->addField("Art", FieldType::String, "Артикул", 10);
    sales->addField("Name", FieldType::String, "Наименование", 30);
    sales->addField("Kol", FieldType::Integer, "Кол-во", 6);
    sales->addField("Cena", FieldType::Currency, "Цена", 12);
    sales->addField("Summa", FieldType::Currency, "Сумма", 12);
    sales->addField("Procent", FieldType::Float, "%", 5);
    sales->addField("Komissiya", FieldType::Currency, "Комиссия", 12);
    sales->addField("KVyplate", FieldType::Currency, "К выплате", 12);
    sales->addField("ID", FieldType::Integer, QString(), 10, false);
    sales->addField("Id_Fiz", FieldType::Integer, QString(), 10, false);
    sales->addField("Tovar_Id", FieldType::Integer, QString(), 10, false);

}

// Each dataset is closed before its parameter changes, so that opening runs the query with the new
// id. With a null id the condition Id_Fiz = null matches no row, and both datasets end up open but
// empty.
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
    // Reopening loses the current row, so the consignor is looked up again by Id; a null id skips
    // the search.
    if (!fizId.isNull())
        qFizSaldo->locate(QStringLiteral("Id"), fizId);
}

double TDMVyplata::balance(const QVariant &fizId)
{
    scratch_->close();
    scratch_->paramByName(QStringLiteral("Id_Fiz"))->setValue(fizId);
    scratch_->open();
    // The value is taken out before the query closes. A consignor without a FizSum row counts as
    // owed nothing.
    const double owed = scratch_->isEmpty() ? 0.0 : scratch_->fieldByName(QStringLiteral("Saldo"))->asFloat();
    scratch_->close();
    return owed;
}

namespace {

// Runs a query for one consignor and a span of days given as day numbers. The last day is passed
// unchanged, as the SQL itself adds 1 to include it. The query stays open, so callers that need a
// single row close it themselves.
void setPeriod(Dataset *query, const QVariant &fizId, const QDate &first, const QDate &last)
{
    query->close();
    query->paramByName(QStringLiteral("Id_Fiz"))->setValue(fizId);
    // Only pDate1 is optional; Id_Fiz and pDate2 must be declared on any query passed in.
    if (Parameter *from = query->findParam(QStringLiteral("pDate1")))
        from->setValue(DateSerial::fromDate(first));
    query->paramByName(QStringLiteral("pDate2"))->setValue(DateSerial::fromDate(last));
    query->open();
}

} // namespace

// The arithmetic is done in the SQL. With 1000 due and 700 paid before the period, then 500 due
// and 600 paid within it, opening is 300 and closing is 300 + 500 - 600 = 200.
SettlementPeriod TDMVyplata::period(const QVariant &fizId, const QDate &first, const QDate &last)
{
    setPeriod(figures_, fizId, first, last);
    const auto value = [this](const char *name) { return figures_->fieldByName(QLatin1String(name))->asFloat(); };
    // The values must follow the member order of SettlementPeriod: all six are doubles, so a
    // swapped pair would still compile.
    SettlementPeriod figures{value("Opening"), value("Sold"), value("Commission"), value("Due"), value("Paid"), value("Closing")};
    figures_->close();
    return figures;
}

// Leaves qOtchet open on the result; the next call replaces it.
void TDMVyplata::openReportRows(const QVariant &fizId, const QDate &first, const QDate &last)
{
    setPeriod(qOtchet, fizId, first, last);
}

// An id with no match in Fiz leaves qFizPasp open without rows.
void TDMVyplata::openConsignorCard(const QVariant &fizId)
{
    qFizPasp->close();
    qFizPasp->paramByName(QStringLiteral("Id_Fiz"))->setValue(fizId);
    qFizPasp->open();
}

QString TDMVyplata::cardsSoldUpTo(const QVariant &fizId, const QDate &day)
{
    // The day is given twice to fit setPeriod; the first one goes unused, since cards_ has no
    // pDate1 and counts sales from the beginning.
    setPeriod(cards_, fizId, day, day);
    const QString cards = cards_->fieldByName(QStringLiteral("Cards"))->asString();
    cards_->close();
    return cards;
}
