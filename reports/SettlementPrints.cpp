/*
 * Prepares and shows two banded forms, the commission report and the cash voucher, each on a
 * report object of its own. Preparing one follows a fixed path: load the template, have the data
 * module open the consignor's data, collect the figures into a single-row source held in head_,
 * attach it and prepare. The consignor's name and passport are read from the module's qFizPasp, so
 * openConsignorCard() has to run before the row is built. Both forms use head_, which therefore
 * holds the row of the form prepared last.
 */
#include "SettlementPrints.h"

#include "BandedReport.h"
#include "DatasetReportSource.h"
#include "Dataset.h"
#include "Field.h"
#include "ProgramValues.h"
#include "SharedModules.h"
#include "SumStr.h"
#include "TDMVyplata.h"
#include "TableReportSource.h"

#include <cmath>

SettlementPrints::SettlementPrints(TDMVyplata *module, QObject *parent)
    : QObject(parent), module_(module), report_(new BandedReport(this)), voucher_(new BandedReport(this))
{
    setObjectName(QStringLiteral("SettlementPrints"));
    report_->setObjectName(QStringLiteral("rOtchetKomissionera"));
    report_->setTitle(QStringLiteral("Отчет комиссионера"));
    voucher_->setObjectName(QStringLiteral("rRKO"));
    voucher_->setTitle(QStringLiteral("Расходный кассовый ордер"));
    // The adapter for the sales rows is attached once, here; commissionReport() just reopens the
    // dataset behind it for another consignor or period.
    rows_ = std::make_unique<DatasetReportSource>(module_->qOtchet);
    report_->addDataSource(QStringLiteral("dsOtchet"), rows_.get());
}

// Defined here because the header merely declares the two source classes, and unique_ptr needs the
// complete types to delete them.
SettlementPrints::~SettlementPrints() = default;

QString SettlementPrints::templatePath(const QString &name)
{
    return Folders.templateFile(QStringLiteral("frReports/") + name);
}

// An amount as the forms write it: "1234,50", which the words are made from as well.
QString SettlementPrints::money(double amount)
{
    // Rounds to whole kopecks first, halves away from zero: 0.125 becomes 12.5, then 13, and is
    // written "0,13". Two decimals are written even for whole sums, so 1234.5 gives "1234,50".
    return QString::number(std::round(amount * 100.0) / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The store's constants, read when nothing has opened them yet.
namespace {

const Dataset *constantsOpen()
{
    Dataset *constants = SharedModules::qConst();
    // Opens the constants just when they are closed, so a dataset already in use elsewhere is not
    // reopened. The result may be null, which the callers check.
    if (constants && !constants->isActive())
        constants->open();
    return constants;
}

} // namespace

QString SettlementPrints::firm() const
{
    const Dataset *constants = constantsOpen();
    // Checked again after the attempt to open: with no constants or no row the form gets an empty
    // string instead of failing.
    return constants && constants->isActive() && !constants->isEmpty()
               ? constants->fieldByName(QStringLiteral("Predpriyatie"))->asString()
               : QString();
}

QString SettlementPrints::accountant() const
{
    const Dataset *constants = constantsOpen();
    return constants && constants->isActive() && !constants->isEmpty()
               ? constants->fieldByName(QStringLiteral("Buhgalter"))->asString()
               : QString();
}

// "серия 7801 № 123456, выдан ОВД … 01.02.2003" of the consignor open in qFizPasp.
QString SettlementPrints::passport() const
{
    const Dataset *person = module_->qFizPasp;
    // No consignor row gives an empty string. Further down, the issuer and the date are each left
    // out when empty, so a passport with neither ends after its number.
    if (person->isEmpty())
        return {};
    const auto text = [person](const char *name) { return person->fieldByName(QLatin1String(name))->asString(); };
    QString line = QStringLiteral("серия ") + text("Pasp_S") + QStringLiteral(" № ") + text("Pasp_N");
    if (!text("lKem").isEmpty())
        line += QStringLiteral(", выдан ") + text("lKem");
    const Field *issued = person->fieldByName(QStringLiteral("Kogda"));
    if (!issued->isNull())
        line += QLatin1Char(' ') + issued->asDate().toString(QStringLiteral("dd.MM.yyyy"));
    return line;
}

BandedReport *SettlementPrints::commissionReport(const QVariant &fizId, const QDate &first, const QDate &last)
{
    report_->loadFromFile(templatePath(QStringLiteral("OtchetKomissionera.frf")));
    // The figures, the consignor's card and the sales rows are fetched for the same consignor and
    // the same dates, so that the totals agree with the rows printed.
    const SettlementPeriod figures = module_->period(fizId, first, last);
    module_->openConsignorCard(fizId);
    module_->openReportRows(fizId, first, last);
    // The names here and the values below are matched by position, thirteen of each; a column
    // added to one list needs its value at the same place in the other.
    head_ = std::make_unique<TableReportSource>(QStringList{
        "Firm", "Accountant", "FizName", "Pasp", "First", "Last", "Opening", "Sold", "Commission", "Due", "Paid",
        "Closing", "ClosingWords"});
    // The words state what the store owes, so a negative balance is written as zero: for -50 the
    // words are made from "0,00", while the Closing column still shows -50.
    const double owed = std::max(figures.closing, 0.0);
    head_->addRow({firm(), accountant(), module_->qFizPasp->isEmpty() ? QString() : module_->qFizPasp->fieldByName(QStringLiteral("Name"))->asString(),
                   passport(), first, last, figures.opening, figures.sold, figures.commission, figures.due, figures.paid,
                   figures.closing, SumToWords(money(owed))});
    // Attached before preparing, since that is when the report reads its data.
    report_->addDataSource(QStringLiteral("dsHead"), head_.get());
    report_->prepareReport();
    return report_;
}

BandedReport *SettlementPrints::cashVoucher()
{
    voucher_->loadFromFile(templatePath(QStringLiteral("RKO.frf")));
    // The payout's fields come from the record current in the list, so the list must stand on a
    // payout when this is called.
    const Dataset *payout = module_->qVyplata;
    const QVariant fizId = payout->fieldByName(QStringLiteral("Id_Fiz"))->value();
    const QDate day = payout->fieldByName(QStringLiteral("DateZ"))->asDate();
    const double sum = payout->fieldByName(QStringLiteral("Summa"))->asFloat();
    module_->openConsignorCard(fizId);
    const QString cards = module_->cardsSoldUpTo(fizId, day);
    QString basis = QStringLiteral("Отчет комиссионера");
    // The wording follows the number of cards, judged by a comma in the text: "12" gets the
    // singular form, "12, 15" the plural. With no cards the basis names the report alone.
    if (!cards.isEmpty())
        basis += (cards.contains(QLatin1Char(',')) ? QStringLiteral(", учетные карточки № ") : QStringLiteral(", учетная карточка № "))
                 + cards;
    const QString note = payout->fieldByName(QStringLiteral("Prim"))->asString();
    // Eleven names matched by position with the eleven values below. The sum goes in three times:
    // as a number, as text with a comma, and in words made from that same text.
    head_ = std::make_unique<TableReportSource>(QStringList{
        "Firm", "Accountant", "Nom", "DateZ", "FizName", "Pasp", "Summa", "SummaText", "SummaWords", "Basis", "Prim"});
    head_->addRow({firm(), accountant(), payout->fieldByName(QStringLiteral("Nom"))->value(), day,
                   module_->qFizPasp->isEmpty() ? QString() : module_->qFizPasp->fieldByName(QStringLiteral("Name"))->asString(),
                   passport(), sum, money(sum), SumToWords(money(sum)), basis, note});
    voucher_->addDataSource(QStringLiteral("dsRko"), head_.get());
    voucher_->prepareReport();
    return voucher_;
}

void SettlementPrints::showCommissionReport(const QVariant &fizId, const QDate &first, const QDate &last, QWidget *parent)
{
    // The returned pointer is not needed, because it is report_ itself, which is shown next.
    commissionReport(fizId, first, last);
    report_->showReport(parent);
}

void SettlementPrints::showCashVoucher(QWidget *parent)
{
    cashVoucher();
    voucher_->showReport(parent);
}
