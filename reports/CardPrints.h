#pragma once

#include "DatasetReportSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class BandedReport;
class Dataset;
class QWidget;
class TDMSprav;

// The printed forms of the main window's card list, on the one banded report rCard
// that the four commands share (each loads its own template; the title stays from the
// last command that set it):
//  - the card of the current card, in the preview;
//  - every card of the list, pages 1 and 2 of each, to the printer without a dialog;
//  - the price tags of the goods of every card of the list, in the preview;
//  - an empty sheet of price tags, in the preview.
// The templates are frReports/… of the program's files (Folders): the user's edited
// copy first, and an edit in the designer is saved there. The report's data sources are
// dsCard (the goods of the current card), dsDProdano, dsDVozvrat, dsDUcenka (the
// movements of the current article, which the data module keeps in step) and
// dsCenniki (qCenniki); the current card, its consignor and the constants are offered
// as qCardGrid, qFiz and qConst. The card template opens in the designer (frDesigner).
class CardPrints : public QObject
{
    Q_OBJECT

public:
    CardPrints(TDMSprav *module, QWidget *window);
    ~CardPrints() override;

    BandedReport *rCard;
    Dataset *qCenniki;

    void FrameM1_ReportClick();
    void N26Click();
    void N17Click();
    void N23Click();
    // The card template in the designer, modally; saving writes the template file.
    void FrameM1_EditClick();

    // The lines of qCenniki for a card list statement (its first line, "Select *", left out).
    static QStringList priceTagSql(const QStringList &cardListSql);

private:
    static QString templatePath(const QString &name);
    // Where an edit of the template is saved, its folder made.
    static QString editedTemplatePath(const QString &name);
    void positionPerson();
    void openPriceTagRows();

    TDMSprav *module_;
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<DatasetReportSource>> sources_;
};
