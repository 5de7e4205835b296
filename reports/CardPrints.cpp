/*
 * Feeds one shared banded report from the data module's datasets and prints it through four
 * commands, while a fifth opens the card template in the designer. The constructor registers the
 * data sources once; after that a command loads its template and, where the form needs it, moves
 * or reopens datasets before showing or printing. The report object keeps whatever template was
 * loaded last, so each command loads its own before using it. Price tags have their own query,
 * rebuilt from the card list's statement at each print.
 */
#include "CardPrints.h"

#include "BandedReport.h"
#include "CardListStatement.h"
#include "CardTemplateSources.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "ReportDesigner.h"
#include "TApplication.h"
#include "TDMSprav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

CardPrints::CardPrints(TDMSprav *module, QWidget *window) : QObject(window), module_(module), window_(window)
{
    setObjectName(QStringLiteral("CardPrints"));
    rCard = new BandedReport(this);
    rCard->setObjectName(QStringLiteral("rCard"));
    rCard->setTitle(QStringLiteral("Учетная карточка"));
    // Created before the table below, which takes its pointer. It uses the module's connection and
    // gets its statement when price tags are asked for.
    qCenniki = new Dataset(module->ADOConnection1, this);
    qCenniki->setObjectName(QStringLiteral("qCenniki"));

    const std::pair<const char *, Dataset *> offered[] = {
        {"dsCard", module->qTovarTek},   {"dsDProdano", module->qDProdano}, {"dsDVozvrat", module->qDVozvrat},
        {"dsDUcenka", module->qDUcenka}, {"dsCenniki", qCenniki},           {"qCardGrid", module->qCardGrid},
        {"qFiz", module->qFiz},          {"qConst", module->qConst},
    };
    for (const auto &[name, dataSet] : offered) {
        // The report receives bare pointers while sources_ owns the adapters. Each adapter is a
        // separate heap object, so the pointers stay good when the vector grows.
        sources_.push_back(std::make_unique<DatasetReportSource>(dataSet));
        rCard->addDataSource(QLatin1String(name), sources_.back().get());
    }
}

CardPrints::~CardPrints() = default;

QString CardPrints::templatePath(const QString &name)
{
    return Folders.templateFile(QStringLiteral("frReports/") + name);
}

QString CardPrints::editedTemplatePath(const QString &name)
{
    const QString path = Folders.editedTemplateFile(QStringLiteral("frReports/") + name);
    // Makes the folder ahead of the first save; mkpath also succeeds when the folder is already
    // there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// The consignor of the current card becomes the current person.
void CardPrints::positionPerson()
{
    module_->qFiz->locate(QStringLiteral("id"), module_->qCardGrid->fieldByName(QStringLiteral("Id_Fiz"))->value());
}

void CardPrints::FrameM1_ReportClick()
{
    rCard->loadFromFile(templatePath(QStringLiteral("Card.frf")));
    // qFiz is a dataset of its own, so it must be moved to the card's Id_Fiz before the report
    // reads the consignor from it.
    positionPerson();
    rCard->setTitle(QStringLiteral("Учетная карточка №") + module_->qCardGrid->fieldByName(QStringLiteral("Id"))->asString());
    rCard->showReport(window_);
}

void CardPrints::N26Click()
{
    Dataset *cards = module_->qCardGrid;
    const QString question = QStringLiteral("Напечатать ") + QString::number(cards->recordCount())
                             + QStringLiteral(" учетных карточек?");
    if (TApplication::messageBox(question, QStringLiteral("Подтверждение печати списка карточек"),
                                 QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Loaded once for the whole run; the loop prepares the same template again for each card, from
    // the records current at that moment.
    rCard->loadFromFile(templatePath(QStringLiteral("Card.frf")));

    // Shown only when the list takes a while; Cancel stops before the next card.
    QProgressDialog progress(QStringLiteral("Печать учетных карточек..."), QStringLiteral("Отмена"), 0,
                             cards->recordCount(), window_);
    progress.setWindowTitle(QStringLiteral("Печать списка карточек"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    int printed = 0;
    cards->first();
    // The walk moves the list's own current record, because the report reads the card from there.
    // An empty list is at its end at once and prints nothing.
    while (!cards->eof()) {
        positionPerson();
        rCard->prepareReport();
        rCard->printPreparedReport(QStringLiteral("1,2"), 1);
        // In a modal dialog setValue also processes pending events, which lets the check below
        // notice a click on Cancel. With 3 cards the value goes 1, 2, 3 and reaches the maximum
        // after the last one.
        progress.setValue(++printed);
        if (progress.wasCanceled())
            break;
        cards->next();
    }
}

// Puts the card list's own conditions into a subquery that selects just ID, since "in" needs a
// single column. The join with Card adds the card's date to the goods, and the order keeps the
// tags of one card together, by name within it.
QStringList CardPrints::priceTagSql(const QStringList &cardListSql)
{
    QStringList lines{QStringLiteral("Select qTovarTek.*, Card.DateZ"), QStringLiteral("From qTovarTek,Card"),
                      QStringLiteral("Where Id_Card in "), QStringLiteral("(Select ID")};
    lines += CardListStatement(cardListSql).priceTagLines();
    lines += {QStringLiteral(")"), QStringLiteral("And qTovarTek.Id_Card=Card.Id"), QStringLiteral("Order By Id_Card,Name")};
    return lines;
}

// The rows of the price tags: the goods of the cards the list shows now, with a filter's
// bound values handed on, so that the tags cover exactly the listed cards.
void CardPrints::openPriceTagRows()
{
    Dataset *cards = module_->qCardGrid;
    qCenniki->close();
    qCenniki->setSql(priceTagSql(cards->sql()));
    // Runs after setSql, because the parameters are looked up in the new statement. They are
    // matched by name, and one without a counterpart there is passed over.
    for (int i = 0; i < cards->paramCount(); ++i) {
        if (Parameter *param = qCenniki->findParam(cards->param(i)->name()))
            param->setValue(cards->param(i)->value());
    }
    qCenniki->open();
}

void CardPrints::N17Click()
{
    openPriceTagRows();
    rCard->loadFromFile(templatePath(QStringLiteral("Cenniki.frf")));
    rCard->setTitle(QStringLiteral("Ценники"));
    rCard->showReport(window_);
}

void CardPrints::N23Click()
{
    rCard->loadFromFile(templatePath(QStringLiteral("CennikiEmpty.frf")));
    rCard->setTitle(QStringLiteral("Пустой лист ценников"));
    rCard->showReport(window_);
}

void CardPrints::FrameM1_EditClick()
{
    rCard->loadFromFile(templatePath(QStringLiteral("Card.frf")));
    // Loading and saving use different paths: the template may come from the program's own files,
    // but the designer is pointed at the user's copy.
    rCard->setFileName(editedTemplatePath(QStringLiteral("Card.frf")));
    ReportDesigner frDesigner(rCard, CardTemplateSources::build(module_, qCenniki), window_);
    frDesigner.setWindowState(frDesigner.windowState() | Qt::WindowMaximized);
    frDesigner.exec();
}
