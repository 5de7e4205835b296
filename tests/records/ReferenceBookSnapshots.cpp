// velmar-reference-book-snapshots <picture folder>
// Opens the reference-book windows on a small store with the start-up's input aids and
// saves PNGs: the addresses window, the persons list, the person dialog (also with its
// street list dropped down, as the whole screen), the constants dialog, the city dialog
// and the list of passport authorities. Run under Xvfb; not a test.
#include "InputAids.h"
#include "Keyboard.h"
#include "Modals.h"
#include "ReferenceBooksFixture.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TFormM.h"
#include "TFrameM.h"
#include "TfAdress.h"
#include "TfConst.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TwwDBLookupCombo.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Enough cities, streets and persons for lists worth looking at.
void addAddresses(ReferenceBooksFixture &store)
{
    // Cities go in before the streets and persons that refer to them, and each person's street
    // lies in that person's city: person 4 has city 1 and street 8, which is a street of city 1.
    // City 1 gains eleven streets here, ids 4 to 14, so its street list is long enough to fill a
    // picture.
    store.db.exec(QStringLiteral(R"(
        INSERT INTO Gorod (id, Name) VALUES (4, 'РЫБИНСК'), (5, 'ТУТАЕВ'), (6, 'ПЕРЕСЛАВЛЬ-ЗАЛЕССКИЙ');
        INSERT INTO Street (ID, Id_Gorod, Name) VALUES
            (4, 1, 'ПОБЕДЫ'), (5, 1, 'СВОБОДЫ'), (6, 1, 'ТРЕФОЛЕВА'), (7, 1, 'ЧКАЛОВА'),
            (8, 1, 'БОЛЬШАЯ ОКТЯБРЬСКАЯ'), (9, 1, 'МОСКОВСКИЙ ПРОСПЕКТ'), (10, 1, 'ЛЕНИНГРАДСКИЙ ПРОСПЕКТ'),
            (11, 1, 'РЕСПУБЛИКАНСКАЯ'), (12, 1, 'УГЛИЧСКАЯ'), (13, 1, 'ПЕРВОМАЙСКАЯ'), (14, 1, 'ЗЕЛЁНАЯ');
        INSERT INTO Fiz (id, Name, DR, Pasp_S, Pasp_N, Kogda, Id_Kem, ID_Gorod, ID_Street, Dom, Kv) VALUES
            (3, 'СМИРНОВ ПЁТР АЛЕКСЕЕВИЧ', 20000, '7803', '111222', 38000, 1, 1, 5, '12', 4),
            (4, 'КУЗНЕЦОВА ОЛЬГА ПЕТРОВНА', 22000, '7804', '333444', 39000, 1, 1, 8, '3А', 51),
            (5, 'ВАСИЛЬЕВ ИГОРЬ НИКОЛАЕВИЧ', 24000, '7805', '555666', 40000, 1, 3, 3, '7', NULL);
    )"));
    // The fixture has already read its queries, so the added rows appear only after a fresh read.
    for (Dataset *query : {store.module->qGorod, store.module->qFiz})
        ReferenceBooksFixture::reopen(query);
    store.module->qGorod->first();
}

// Called once the fixture has registered its windows and before the first of them is opened, so
// that each picture is taken with the aids in place.
void applyStartupAids()
{
    SetupLookupCombos();
    SetRussianLayout();
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    MarkRequiredLabels();
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Велмар"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Without an argument the pictures go to the temporary folder.
    Snapshots::setFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());

    ReferenceBooksFixture store;
    addAddresses(store);
    applyStartupAids();
    // A message box nobody answers would hold up the run, so each gets OK and its text lands in
    // the fixture's journal.
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&store.journal);

    // The step has to be set before exec(), which returns only when the window is closed. The same
    // order holds for every window below.
    Modals::whenShown(store.fAdress, [&] {
        store.fAdress->FrameM1->_g->setFocus();
        // By name the last city is ЯРОСЛАВЛЬ, the one with the many added streets, so both lists
        // of the window have something to show.
        store.module->qGorod->last();
        Snapshots::saveSettled(store.fAdress, QStringLiteral("fAdress"), true);
    });
    store.fAdress->exec();

    Modals::whenShown(store.fFizList, [&] {
        store.fFizList->FrameM1->_g->setFocus();
        Snapshots::saveSettled(store.fFizList, QStringLiteral("fFizList"), true);
    });
    store.fFizList->exec();

    // OpenRecord(false, ...) edits the current record, so the person is chosen first. Person 4
    // lives in city 1, which has streets beginning with "П" for the lookup picture: ПОБЕДЫ and
    // ПЕРВОМАЙСКАЯ.
    store.module->qFiz->locate(QStringLiteral("id"), 4);
    Modals::whenShown(store.fFiz, [&] {
        Keyboard::focused();
        Snapshots::saveSettled(store.fFiz, QStringLiteral("fFiz"), true);
        store.fFiz->Street->setFocus(Qt::TabFocusReason);
        Keyboard::focused();
        // Selected so that the typed letter replaces the street already there instead of being
        // added to it.
        store.fFiz->Street->selectAll();
        Keyboard::type(QStringLiteral("П"));
        Snapshots::saveSettled(store.fFiz, QStringLiteral("fFiz-lookup"), true);
        // The dropped list is closed before the step ends and the dialog goes away.
        store.fFiz->Street->closeUp();
    });
    store.fFiz->OpenRecord(false, true);

    Modals::whenShown(store.fConst, [&] {
        Keyboard::focused();
        Snapshots::saveSettled(store.fConst, QStringLiteral("fConst"), true);
    });
    store.fConst->OpenRecord(false, true);

    // The fixture keeps no member for this dialog or for fKemList below, so both are found by
    // their registered names.
    auto *city = ApplicationComponents::find<TFormM>(QStringLiteral("fGorod"));
    Modals::whenShown(city, [&] {
        Keyboard::focused();
        Snapshots::saveSettled(city, QStringLiteral("fGorod"), true);
    });
    city->OpenRecord(true, true);

    auto *authorities = ApplicationComponents::find<QDialog>(QStringLiteral("fKemList"));
    Modals::whenShown(authorities, [&] { Snapshots::saveSettled(authorities, QStringLiteral("fKemList"), true); });
    authorities->exec();
    return 0;
}
