#pragma once

#include <QObject>
#include <QVariant>

class Connection;
class Dataset;

// The data module of the settlements with consignors: the consignors with their
// balances, the sales and the payouts of the current consignor, the payout being
// edited, on the shared module's connection. One module per connection, a child of
// DMSprav, made the first time a window asks for it.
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

    // Reopens the sales and the payouts for the consignor given (null: none).
    void showConsignor(const QVariant &fizId);
    // Reads the balances again and stays on the consignor given.
    void refreshBalances(const QVariant &fizId);
    // What the store owes the consignor now (FizSum.Saldo); 0 for an unknown one.
    double balance(const QVariant &fizId);

private:
    Dataset *makeQuery(const QString &name, const QStringList &sql);
    void declareFields();

    Dataset *scratch_;
};
