#pragma once

#include <QDate>
#include <QObject>
#include <QVariant>

#include <memory>

class BandedReport;
class DatasetReportSource;
class TableReportSource;
class TDMVyplata;
class QWidget;

// The printed forms of the settlements with consignors, banded templates beside the
// program: the commission agent's report to a consignor over a period
// (frReports/OtchetKomissionera.frf: every sale with its commission and what it made
// due, the totals, the payouts of the period, what is owed before and after it, in
// figures and words) and the cash voucher of a payout in the form КО-2
// (frReports/RKO.frf). Each is prepared, then shown in the preview, which prints and
// exports PDF.
class SettlementPrints : public QObject
{
    Q_OBJECT

public:
    explicit SettlementPrints(TDMVyplata *module, QObject *parent = nullptr);
    ~SettlementPrints() override;

    // Prepares the report of the consignor over the period and returns it.
    BandedReport *commissionReport(const QVariant &fizId, const QDate &first, const QDate &last);
    // Prepares the cash voucher of the payout current in the module's payout list.
    BandedReport *cashVoucher();

    // The two prepared and shown in the preview window.
    void showCommissionReport(const QVariant &fizId, const QDate &first, const QDate &last, QWidget *parent);
    void showCashVoucher(QWidget *parent);

    // The one row of the commission report's figures (dsHead) and of the voucher (dsRko).
    const TableReportSource *head() const { return head_.get(); }

private:
    static QString templatePath(const QString &name);
    static QString money(double amount);
    QString firm() const;
    QString accountant() const;
    QString passport() const;

    TDMVyplata *module_;
    BandedReport *report_;
    BandedReport *voucher_;
    std::unique_ptr<TableReportSource> head_;
    std::unique_ptr<DatasetReportSource> rows_;
};
