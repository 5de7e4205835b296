// velmar-record-dialog-snapshots <picture folder>
// Builds a card dialog and a person dialog on a small store, applies the start-up's
// input aids, and saves PNGs: each dialog with the focus in a field, and the whole
// screen with the card's person list dropped down. Run under Xvfb; not a test.
#include "CardDialog.h"
#include "Dataset.h"
#include "InputAids.h"
#include "Keyboard.h"
#include "Modals.h"
#include "PersonDialog.h"
#include "RecordFixture.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBLookupCombo.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// More persons, with their cities and streets, for a list worth dropping down.
void addPersons(RecordFixture &store)
{
    // The ids go on from 3 because the store already holds persons 1 and 2. The last row leaves Kv
    // null, so the list also shows a person without a flat.
    store.db.exec(QStringLiteral(R"(
        INSERT INTO Fiz (id, Name, DR, ID_Gorod, ID_Street, Dom, Kv) VALUES
            (3, 'СМИРНОВ ПЁТР АЛЕКСЕЕВИЧ', 20000, 1, 1, '12', 4),
            (4, 'КУЗНЕЦОВА ОЛЬГА ПЕТРОВНА', 22000, 1, 2, '3А', 51),
            (5, 'ВАСИЛЬЕВ ИГОРЬ НИКОЛАЕВИЧ', 24000, 3, 3, '7', NULL);
    )"));
}

// A dataset apart from qFiz, so the card's list and the person dialog keep separate cursors. The
// left joins keep a person whose city or street has no match; an inner join would drop that row.
Dataset *personList(RecordFixture &store)
{
    auto *list = new Dataset(&store.db.connection(), store.DMSprav);
    list->setObjectName(QStringLiteral("qFizList"));
    list->setSql({"Select f.*, g.Name as lGorod, s.Name as lStreet",
                  "From Fiz f left join Gorod g on g.id = f.ID_Gorod left join Street s on s.ID = f.ID_Street",
                  "Order By f.Name"});
    list->open();
    return list;
}

// Call it once the dialogs are registered and filled: the aids look through the registered
// windows, and a control added later would miss its settings.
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
    Snapshots::setFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());

    // Declared after app and so destroyed before it, because the dialogs the store holds are
    // widgets and must be gone before the application object.
    RecordFixture store;
    addPersons(store);
    // The fixture opened qFiz before the persons were added, so the query has to run again to see
    // them.
    store.qFiz->close();
    store.qFiz->open();
    store.add<TFormM>("FormM");
    auto *person = store.add<PersonDialog>("fFiz", store.qFiz, store.qGorod, store.qKem);
    auto *card = store.add<CardDialog>("fCard", store.qCard, store.qCardGrid, personList(store));
    card->Fiz->setColumns({{"Name", 30, "Фамилия Имя Отчество"},
                           {"lGorod", 12, "Город"},
                           {"lStreet", 12, "Улица"},
                           {"Dom", 4, "Дом"},
                           {"Kv", 4, "Кв."}});
    card->Fiz->setDropDownCount(10);
    card->Fiz->setShowTitles(true);
    card->Fiz->setShowLines(true);
    card->Fiz->setUpperCase(true);
    applyStartupAids();

    // Set before OpenRecord(), which does not return while its dialog is open; the handler takes
    // the pictures meanwhile and ends with the key that leaves the dialog.
    Modals::onNextDialog([card](QWidget *) {
        Keyboard::focused();
        Snapshots::saveSettled(card, QStringLiteral("fCard"), true);
        card->Fiz->setFocus(Qt::TabFocusReason);
        Keyboard::focused();
        // One letter is enough: SetupLookupCombos() has turned on dropping down while typing, and
        // К matches the added КУЗНЕЦОВА.
        Keyboard::type(QStringLiteral("К"));
        Snapshots::saveSettled(card, QStringLiteral("fCard-lookup"), true);
        card->Fiz->closeUp();
        Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
    });
    card->OpenRecord(false, true);

    // Found by id, since in name order the added ВАСИЛЬЕВ comes before person 1, ИВАНОВ.
    store.qFiz->locate(QStringLiteral("id"), 1);
    Modals::onNextDialog([person](QWidget *) {
        Keyboard::focused();
        person->Gorod->setFocus(Qt::TabFocusReason);
        Keyboard::focused();
        Snapshots::saveSettled(person, QStringLiteral("fFiz"), true);
        Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
    });
    person->OpenRecord(false, true);
    return 0;
}
