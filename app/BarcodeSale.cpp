/*
 * Turns a scanned or typed code into a place in the main window and then into a new sale. sell()
 * reads the code, refuses an unusable one with a message, and otherwise has showArticle() put the
 * card list on the article's card and the goods list on the article before it clicks the sales
 * list's command. findArticle() takes the same path but opens no sale and answers with true or
 * false. The card must come before the goods, because the goods list holds the current card's
 * goods.
 */
#include "BarcodeSale.h"

#include "ApplicationComponents.h"
#include "ArticleBarcode.h"
#include "ArticleCardLookup.h"
#include "BarcodeField.h"
#include "Dataset.h"
#include "SqlError.h"
#include "StatusPanelBar.h"
#include "TApplication.h"
#include "TDmSqlAdd.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TRxSwitch.h"
#include "TfFilterCard.h"

#include <QLineEdit>

namespace {

constexpr int filterPanel = 2;

} // namespace

const QString BarcodeSale::filterOffNote = QStringLiteral("Фильтр: ВЫКЛ (штрихкод)");

BarcodeSale::BarcodeSale(TForm1 *form1, BarcodeField *field) : form1_(form1), field_(field) {}

void BarcodeSale::sell(const QString &code)
{
    const ArticleBarcode read(code);
    // The field takes the code as ArticleBarcode read it, so it agrees with the code quoted in a
    // refusal.
    field_->eBarcode->setText(read.code());
    // An empty code is no mistake worth a message, so the command just ends.
    if (read.code().isEmpty())
        return;
    if (!read.isArticle())
        return refuse(refusal(read));
    if (!showArticle(read.article()))
        return refuse(QStringLiteral("Товар со штрихкодом \"%1\" не найден.").arg(read.code()));
    form1_->aDProdanoExecute();
    TFrameM *sales = form1_->salesPane();
    sales->_Navigator->click(sales->_N, sales->_g);
}

bool BarcodeSale::findArticle(const QString &text)
{
    const ArticleBarcode read(text);
    // A text that is no article code stops here, leaving the lists and the filter as they were.
    return read.isArticle() && showArticle(read.article());
}

QString BarcodeSale::refusal(const ArticleBarcode &code)
{
    switch (code.reading()) {
    case ArticleBarcode::Reading::NotThirteenDigits:
        return QStringLiteral("Штрихкод \"%1\": нужно 13 цифр.").arg(code.code());
    case ArticleBarcode::Reading::WrongCheckDigit:
        return QStringLiteral("Штрихкод \"%1\": неверная контрольная цифра.").arg(code.code());
    // A code that is not the store's gets the same answer as a proper one whose article is
    // missing.
    case ArticleBarcode::Reading::NotInStore:
    case ArticleBarcode::Reading::Article:
        break;
    }
    return QStringLiteral("Товар со штрихкодом \"%1\" не найден.").arg(code.code());
}

bool BarcodeSale::showArticle(qint64 article)
{
    if (!DmSqlAdd)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    const QVariant card = ArticleCardLookup(DmSqlAdd->Query1).cardOf(article);
    // With no card known for the article, the filter is not switched off in vain.
    if (card.isNull() || !showCard(card))
        return false;
    // The card's goods were read as the card became current.
    return form1_->goodsPane()->dataSet()->locate(QStringLiteral("Id"), article);
}

bool BarcodeSale::showCard(const QVariant &card)
{
    Dataset *cards = form1_->cardPane()->dataSet();
    // Tried with the filter as it stands, so a card already in the list does not cost the user the
    // filter.
    if (cards->locate(QStringLiteral("Id"), card))
        return true;
    // False from switchFilterOff() means that nothing was hidden by it, and a second search of the
    // same list is skipped.
    return switchFilterOff() && cards->locate(QStringLiteral("Id"), card);
}

// Off, the filter reads the whole list and shows "ВЫКЛ" in its window and panel; the
// panel then says why it went off.
bool BarcodeSale::switchFilterOff()
{
    auto *filter = ApplicationComponents::find<TfFilterCard>(QStringLiteral("fFilterCard"));
    if (!filter || !filter->cbFilter->isOn())
        return false;
    filter->cbFilter->setOn(false);
    form1_->cardPane()->_sb->setText(filterPanel, filterOffNote);
    return true;
}

void BarcodeSale::refuse(const QString &message)
{
    // The message comes first, since its box takes the focus; afterwards the field has it back
    // with the text selected, and the next scan replaces the refused code.
    TApplication::messageBox(message);
    field_->takeFocus();
}
