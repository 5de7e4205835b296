// velmar-card-snapshots <picture folder>
// Shows the card dialog and the card filter beside the main window on the small store,
// with the start-up's input aids, and saves PNGs of them: the card new and in edit
// mode with its consignor list dropped down, the filter empty and switched on with
// criteria, and the main window under the filter. Run under Xvfb; not a test.
#include "CardsFixture.h"
#include "InputAids.h"
#include "Keyboard.h"
#include "ProgramEntry.h"

#include "Snapshots.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TRxSwitch.h"
#include "TfCard.h"
#include "TfFilterCard.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "LookupDropDown.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void snapshot(TFormM *dialog, bool isNew, const std::function<void()> &step)
{
    QTimer::singleShot(400, dialog, [dialog, step] {
        step();
        dialog->reject();
    });
    dialog->OpenRecord(isNew, true);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Велмар"));
    TApplication::installRussianUi();
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmar-card-snapshots <picture folder>\n");
        return 2;
    }
    Snapshots::setFolder(QString::fromLocal8Bit(argv[1]));

    CardsFixture store;
    SetupLookupCombos();
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    MarkRequiredLabels();
    TfCard *card = store.fCard;
    TfFilterCard *filter = store.fFilterCard;

    snapshot(card, true, [&] { Snapshots::saveSettled(card, QStringLiteral("fCard-new")); });
    store.main.moveTo(2);
    snapshot(card, false, [&] {
        Snapshots::saveSettled(card, QStringLiteral("fCard-edit"));
        card->Fiz->setFocus();
        card->Fiz->dropDown();
        Snapshots::settle();
        if (card->Fiz->dropDownList())
            Snapshots::saveSettled(card->Fiz->dropDownList(), QStringLiteral("fCard-consignors"));
    });

    store.main.form1()->FrameM1_nbFilterClick(nullptr);
    Snapshots::saveSettled(filter, QStringLiteral("fFilterCard-empty"));
    filter->cbFilter->click();
    filter->cbIsDateV->click();
    filter->cbKolTek->click();
    Keyboard::type(filter->Opis, QStringLiteral("ые"));
    Snapshots::saveSettled(filter, QStringLiteral("fFilterCard-on"));
    Snapshots::saveSettled(store.main.form1(), QStringLiteral("Form1-filtered"));
    filter->Fiz->setFocus();
    filter->Fiz->dropDown();
    Snapshots::settle();
    if (filter->Fiz->dropDownList())
        Snapshots::saveSettled(filter->Fiz->dropDownList(), QStringLiteral("fFilterCard-consignors"));
    return 0;
}
