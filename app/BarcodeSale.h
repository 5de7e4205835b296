#pragma once

#include <QString>
#include <QVariant>

class ArticleBarcode;
class BarcodeField;
class TForm1;

// Selling by the barcode of a price tag. A code of the store puts the main window on its
// article, as the user would by hand: the card list on the article's card (the card
// filter switched off when it hides that card, which the filter's status panel tells),
// the goods on the article, the sales tab in front; then the sales list's own command
// opens the sale dialog in new mode, filled and checked as for any new sale. A code that
// is not the store's, or names no article, is told in a short message and the focus goes
// back to the scan field with the code selected.
class BarcodeSale
{
public:
    BarcodeSale(TForm1 *form1, BarcodeField *field);

    // A code from the scan field or from the scanner.
    void sell(const QString &code);
    // The goods search's search by code: puts the window on the article a text of the
    // store's code names; false for any other text.
    bool findArticle(const QString &text);

    // The message for a code that names no article, by what is wrong with it.
    static QString refusal(const ArticleBarcode &code);
    // The filter's status panel when a scan switched the filter off.
    static const QString filterOffNote;

private:
    bool showArticle(qint64 article);
    bool showCard(const QVariant &card);
    bool switchFilterOff();
    void refuse(const QString &message);

    TForm1 *form1_;
    BarcodeField *field_;
};
