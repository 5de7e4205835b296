/*
 * Shows consignors with their balances above, and the sales and payouts of the current one below.
 * Both panes work on datasets of the shared settlements module: moving in the upper list makes the
 * module show that consignor, and adding, editing or deleting a payout below makes it read the
 * balances again. The report buttons pass the current consignor or payout on to the printing
 * object. currentConsignor() is the common link, and null from it means there is no row to work
 * on.
 */
#include "TfVyplataList.h"

#include "DataCellPaint.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "SettlementPrints.h"
#include "SlotGuard.h"
#include "TfOtchetPeriod.h"
#include "TDMVyplata.h"
#include "TFrameM.h"

#include <QCheckBox>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfVyplataList::TfVyplataList(QWidget *parent) : QDialog(parent), module_(TDMVyplata::shared())
{
    setWindowTitle(QStringLiteral("Расчеты с комитентами"));
    resize(1000, 680);
    auto *layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);
    // The upper pane is made first because a splitter orders its children by creation; the stretch
    // factors below rely on index 0 being the consignors.
    createUpperPane();
    createLowerPane();
    prints = new SettlementPrints(module_, this);
    // Needs FrameM2 and its navigator, so it comes after createLowerPane().
    bindPayoutButtons();
    FrameM1->_Report->show();
    FrameM2->_Report->show();
    FrameM1->_Navigator->setOnClick(FrameM1->_Report, guarded([this](QObject *sender) { FrameM1_ReportClick(sender); }));
    FrameM2->_Navigator->setOnClick(FrameM2->_Report, guarded([this](QObject *sender) { FrameM2_ReportClick(sender); }));
    // Extra height is shared 3 to 2: of 100 pixels gained, about 60 go to the consignors and 40 to
    // the tabs.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
}

void TfVyplataList::createUpperPane()
{
    FrameM1 = new TFrameM(Splitter1);
    FrameM1->setObjectName(QStringLiteral("FrameM1"));
    FrameM1->setDataSet(module_->qFizSaldo);
    FrameM1->gbMain->setTitle(QStringLiteral("Комитенты"));
    FrameM1->NameLocateForm->setText(QStringLiteral("fLocate"));
    FrameM1->NameLocateField->setText(QStringLiteral("Name"));
    FrameM1->_g->setColumns({{QStringLiteral("Name"), 36, QStringLiteral("Комитент")},
                             {QStringLiteral("Prodano"), 14, QStringLiteral("Продано")},
                             {QStringLiteral("Komissiya"), 12, QStringLiteral("Комиссия")},
                             {QStringLiteral("KVyplate"), 14, QStringLiteral("К выплате")},
                             {QStringLiteral("Vyplacheno"), 14, QStringLiteral("Выплачено")},
                             {QStringLiteral("Saldo"), 14, QStringLiteral("Задолженность")}});
    FrameM1->_sb->setText(1, QStringLiteral("Сортировка: комитент"));
    // The consignors themselves are kept in their own book.
    for (QToolButton *button : {FrameM1->_N, FrameM1->_U, FrameM1->_D})
        button->hide();
    // Both hooks hand the frame's events to this window; the second is what keeps the lower pane
    // in step with the selected row.
    FrameM1->_g->OnDrawDataCell = [this](DataCellPaint &cell) { FrameM1_gDrawDataCell(cell); };
    FrameM1->OnDataChange = [this](Field *field) { FrameM1_dsDataChange(field); };
    cbDolg = new QCheckBox(QStringLiteral("только с задолженностью"));
    cbDolg->setObjectName(QStringLiteral("cbDolg"));
    FrameM1->addToBar(cbDolg);
    connect(cbDolg, &QCheckBox::toggled, this, guarded([this](bool) { cbDolgClick(); }));
}

void TfVyplataList::createLowerPane()
{
    Tabs = new QTabWidget(Splitter1);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    // The sales tab is a bare grid with its own data source, without the frame and command bar
    // that the payouts have.
    dsProdano = new DataSource(this);
    dsProdano->setObjectName(QStringLiteral("dsProdano"));
    dsProdano->setDataSet(module_->qFizProdano);
    gProdano = new DataGrid(Tabs);
    gProdano->setObjectName(QStringLiteral("gProdano"));
    gProdano->setDataSource(dsProdano);
    gProdano->setColumns({
        {QStringLiteral("DateZ"), 10, QStringLiteral("Дата"), true},
        {QStringLiteral("Card_Id"), 8, QStringLiteral("Карточка"), true},
        {QStringLiteral("Art"), 10, QStringLiteral("Артикул"), true},
        {QStringLiteral("Name"), 28, QStringLiteral("Наименование"), true},
        {QStringLiteral("Kol"), 6, QStringLiteral("Кол-во"), true},
        {QStringLiteral("Cena"), 11, QStringLiteral("Цена"), true},
        {QStringLiteral("Summa"), 12, QStringLiteral("Сумма"), true},
        {QStringLiteral("Procent"), 5, QStringLiteral("%"), true},
        {QStringLiteral("Komissiya"), 11, QStringLiteral("Комиссия"), true},
        {QStringLiteral("KVyplate"), 12, QStringLiteral("К выплате"), true},
    });
    Tabs->addTab(gProdano, QStringLiteral("Продажи"));

    FrameM2 = new TFrameM(Tabs);
    FrameM2->setObjectName(QStringLiteral("FrameM2"));
    FrameM2->setDataSet(module_->qVyplata);
    FrameM2->gbMain->setTitle(QStringLiteral("Выплаты"));
    FrameM2->NameForm->setText(QStringLiteral("fVyplata"));
    FrameM2->NameLocateForm->setText(QStringLiteral("fLocateDoc"));
    FrameM2->_g->setColumns({{QStringLiteral("Nom"), 8, QStringLiteral("№")},
                             {QStringLiteral("DateZ"), 12, QStringLiteral("Дата")},
                             {QStringLiteral("Summa"), 14, QStringLiteral("Сумма")},
                             {QStringLiteral("Prim"), 40, QStringLiteral("Примечание")}});
    FrameM2->_sb->setText(1, QStringLiteral("Сортировка: дата, №"));
    Tabs->addTab(FrameM2, QStringLiteral("Выплаты"));
}

// The payout list's own add, edit and delete, then the balances read again.
void TfVyplataList::bindPayoutButtons()
{
    DBNavigator *bar = FrameM2->_Navigator;
    // In each of these handlers the frame's action comes first, so the balances are read after the
    // payout has changed. The refresh does not depend on the outcome: a cancelled dialog leads to
    // it too.
    bar->setOnClick(FrameM2->_N, guarded([this](QObject *sender) {
        FrameM2->_NClick(sender);
        refreshBalances();
    }));
    bar->setOnClick(FrameM2->_U, guarded([this](QObject *sender) {
        FrameM2->_UClick(sender);
        refreshBalances();
    }));
    bar->setOnClick(FrameM2->_D, guarded([this](QObject *sender) {
        FrameM2->_DClick(sender);
        refreshBalances();
    }));
}

// Balances are read at each showing rather than in the constructor, so a window shown again does
// not keep old figures.
void TfVyplataList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refreshBalances();
}

// The frame's own work, then the sales and payouts of the consignor now current.
void TfVyplataList::FrameM1_dsDataChange(Field *field)
{
    FrameM1->_dsDataChange(field);
    // When the list is empty, for example because the filter left no rows, the module is given a
    // null consignor.
    module_->showConsignor(currentConsignor());
}

// A consignor the store owes money to is written in bold.
void TfVyplataList::FrameM1_gDrawDataCell(DataCellPaint &cell)
{
    const Field *owed = module_->qFizSaldo->findField(QStringLiteral("Dolg"));
    // The flag is read for the row being painted, not the current row, since the grid paints many
    // rows without moving the dataset. Returning here leaves the cell to the grid's ordinary
    // drawing.
    if (!owed || owed->valueAt(cell.row).toInt() != 1)
        return;
    QPainter *painter = cell.painter;
    QFont bold = painter->font();
    bold.setBold(true);
    // The bold font, pen and clipping set below must not carry over to the next cell; restore()
    // undoes them.
    painter->save();
    // This handler paints the whole cell, so the background has to be filled before the text goes
    // on.
    painter->fillRect(cell.rect, cell.background);
    painter->setFont(bold);
    painter->setPen(cell.textColor);
    painter->setClipRect(cell.rect);
    const QString text = cell.field ? cell.field->displayTextAt(cell.row) : QString();
    const Qt::Alignment side = cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
    // Leaves 3 pixels free at each side; the text stays on one line and is cut at the cell's edge
    // by the clipping.
    painter->drawText(cell.rect.adjusted(3, 0, -3, 0), int(side | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    painter->restore();
    // Set only on this path, after the cell has been fully drawn, to tell the grid that its own
    // drawing is not needed.
    cell.handled = true;
}

void TfVyplataList::cbDolgClick()
{
    // Remembered before the filter changes, because filtering can move the list to another row.
    const QVariant consignor = currentConsignor();
    Dataset *consignors = module_->qFizSaldo;
    // Tests the same Dolg flag as the bold drawing, so the filtered list holds just the rows shown
    // in bold. The text is set either way; setFiltered() decides whether it applies.
    consignors->setFilter(QStringLiteral("Dolg='1'"));
    consignors->setFiltered(cbDolg->isChecked());
    FrameM1->_sb->setText(2, cbDolg->isChecked() ? QStringLiteral("Фильтр: с задолженностью")
                                                 : QStringLiteral("Фильтр: нет"));
    // Tries to return to the same consignor. One without a debt is not in the filtered list, so
    // there is nothing to find in that case.
    if (!consignor.isNull())
        consignors->locate(QStringLiteral("Id"), consignor);
}

void TfVyplataList::FrameM1_ReportClick(QObject *sender)
{
    FrameM1->_ReportClick(sender);
    // Fetched before the period is asked for, so no dialog appears when there is nobody to report
    // on.
    const QVariant consignor = currentConsignor();
    if (consignor.isNull())
        return;
    TfOtchetPeriod period(this);
    // Only an accepted period prints; closing the dialog leaves everything as it was.
    if (period.exec() == QDialog::Accepted)
        prints->showCommissionReport(consignor, period.first(), period.last(), this);
}

void TfVyplataList::FrameM2_ReportClick(QObject *sender)
{
    FrameM2->_ReportClick(sender);
    // A voucher needs a payout, so with a closed or empty list the button does no more than the
    // frame's own click.
    if (module_->qVyplata->isActive() && !module_->qVyplata->isEmpty())
        prints->showCashVoucher(this);
}

void TfVyplataList::refreshBalances()
{
    // The key is taken before the module starts reading again, so it names the consignor who was
    // current until then.
    module_->refreshBalances(currentConsignor());
}

QVariant TfVyplataList::currentConsignor() const
{
    const Dataset *consignors = module_->qFizSaldo;
    // Checked first because a closed or empty list has no current row to take an Id from.
    if (!consignors->isActive() || consignors->isEmpty())
        return {};
    return consignors->fieldByName(QStringLiteral("Id"))->value();
}
