/*
 * Registers the card, filter, person, city and scratch-query components beside the main window
 * through main, and reads the card list and the status bar back from it.
 */
#include "CardsFixture.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "TDmSqlAdd.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TfCard.h"
#include "TfFilterCard.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TfGorod.h"

CardsFixture::CardsFixture()
{
    main.create<TDmSqlAdd>("DmSqlAdd");
    fFiz = main.create<TfFiz>("fFiz");
    fFizList = main.create<TfFizList>("fFizList");
    main.create<TfGorod>("fGorod");
    fCard = main.create<TfCard>("fCard");
    fFilterCard = main.create<TfFilterCard>("fFilterCard");
}

QList<int> CardsFixture::cardIds() const
{
    const Dataset *cards = main.cards();
    QList<int> ids;
    if (!cards->isActive())
        return ids;
    const Field *id = cards->fieldByName(QStringLiteral("ID"));
    // Rows are read by number, so the list's current card stays where the test put it; a closed
    // list gave an empty result above.
    for (int row = 0; row < cards->recordCount(); ++row)
        ids << id->valueAt(row).toInt();
    return ids;
}

StatusPanelBar *CardsFixture::cardStatus() const
{
    return main.form1()->cardPane()->_sb;
}
