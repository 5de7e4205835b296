#pragma once

#include <QDialog>
#include <QVariant>

class DataCellPaint;
class DataGrid;
class DataSource;
class Field;
class QCheckBox;
class QSplitter;
class QTabWidget;
class SettlementPrints;
class TDMVyplata;
class TFrameM;

// "Расчеты с комитентами": above, every consignor with what was sold of the goods,
// the commission, what is due, what was paid and what the store still owes (owed ones
// in bold; a switch shows only those); below, in two tabs, the sales and the payouts of
// the current consignor. Payouts are added, edited and deleted in the lower list
// through the payout dialog fVyplata; the balances are read again after each.
class TfVyplataList : public QDialog
{
    Q_OBJECT

public:
    explicit TfVyplataList(QWidget *parent = nullptr);

    QSplitter *Splitter1;
    TFrameM *FrameM1;       // the consignors
    QCheckBox *cbDolg;      // "только с задолженностью"
    QTabWidget *Tabs;
    DataGrid *gProdano;     // the consignor's sales
    DataSource *dsProdano;
    TFrameM *FrameM2;       // the consignor's payouts
    SettlementPrints *prints;

    void FrameM1_dsDataChange(Field *field);
    void FrameM1_gDrawDataCell(DataCellPaint &cell);
    void cbDolgClick();
    // The commission agent's report of the current consignor over a period asked for.
    void FrameM1_ReportClick(QObject *sender);
    // The cash voucher of the current payout.
    void FrameM2_ReportClick(QObject *sender);
    // After a payout was added, edited or deleted.
    void refreshBalances();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createUpperPane();
    void createLowerPane();
    void bindPayoutButtons();
    QVariant currentConsignor() const;

    TDMVyplata *module_;
};
