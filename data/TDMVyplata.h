#pragma once

#include <QDate>
#include <QObject>
#include <QVariant>

class Connection;
class Dataset;

// The data module of the settlements with consignors: the consignors with their
// balances, the sales and the payouts of the current consignor, the payout being
// edited, on the shared module's connection. One module per connection, a child of
// DMSprav, made the first time a window asks for it.
// A consignor's settlement over a period, both days included: what was owed before it,
// the sales of the period with their commission and what they made due, the payouts of
// the period and what is owed at its end.
struct SettlementPeriod
{
    double opening = 0;
    double sold = 0;
    double commission = 0;
    double due = 0;
    double paid = 0;
    double closing = 0;
};

class TDMVyplata : public QObject
{
    Q_OBJECT

public:
    TDMVyplata(Connection *connection, QObject *parent);

    // The module of the shared data module DMSprav; throws when there is none.
    static TDMVyplata *shared();

    // Every consignor with sold, commission, due, paid and owed (qFizSaldo), by name.
    Dataset *qFizSaldo;
    // The sales of the consignor Id_Fiz (qFizProdano), by date.
    Dataset *qFizProdano;
    // The payouts of the consignor Id_Fiz (qVyplata), by date and number.
    Dataset *qVyplata;
    // One payout of Vyplata, by Id: what the payout dialog edits.
    Dataset *qVyplataEdit;

    // The sales of the consignor Id_Fiz from day pDate1 to day pDate2 (day numbers, both
    // days included), by date: the rows of the commission agent's report.
    Dataset *qOtchet;
    // One consignor of Fiz by id, with the issuer of the passport (lKem).
    Dataset *qFizPasp;

    // Reopens the sales and the payouts for the consignor given (null: none).
    void showConsignor(const QVariant &fizId);
    // Reads the balances again and stays on the consignor given.
    void refreshBalances(const QVariant &fizId);
    // What the store owes the consignor now (FizSum.Saldo); 0 for an unknown one.
    double balance(const QVariant &fizId);

    // The consignor's figures over a period (dates, both days included).
    SettlementPeriod period(const QVariant &fizId, const QDate &first, const QDate &last);
    // Opens qOtchet on the consignor's sales of the period.
    void openReportRows(const QVariant &fizId, const QDate &first, const QDate &last);
    // Opens qFizPasp on the consignor.
    void openConsignorCard(const QVariant &fizId);
    // The numbers of the cards whose goods the consignor sold up to the day, "12, 15".
    QString cardsSoldUpTo(const QVariant &fizId, const QDate &day);

private:
    Dataset *makeQuery(const QString &name, const QStringList &sql);
    void declareFields();
    static void declareSaleFields(Dataset *sales);

    Dataset *scratch_;
    Dataset *figures_;
    Dataset *cards_;
};
