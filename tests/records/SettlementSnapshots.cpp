// velmar-settlement-snapshots <picture folder>
// Opens "Расчеты с комитентами" on the small store with a few payouts, each tab, the
// owed-only switch, and the payout dialog new and with a sum above the balance and its
// question, and saves PNGs of them. Run under Xvfb; not a test.
#include "ActsFixture.h"
#include "InputAids.h"

#include "BandedReport.h"
#include "Dataset.h"
#include "ProgramValues.h"
#include "ReportOutput.h"
#include "SettlementPrints.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TDMVyplata.h"
#include "TfVyplata.h"
#include "TfVyplataList.h"
#include "TwwDBEdit.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Looks through all top-level windows because the box is created inside the dialog's code and no
// pointer to it reaches this program.
void saveMessageBox(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(window) && window->isVisible())
            Snapshots::saveSettled(window, name);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Велмар"));
    TApplication::installRussianUi();
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmar-settlement-snapshots <picture folder>\n");
        return 2;
    }
    Snapshots::setFolder(QString::fromLocal8Bit(argv[1]));

    ActsFixture store;
    // One payout for each of persons 1 and 2: 100 with a note, and 250.5 whose note is NULL, so
    // the list shows both cases.
    store.db.exec(QStringLiteral(
        "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa, Prim) VALUES"
        " (1, 1, 46000, 1, 100, 'НАЛИЧНЫМИ ИЗ КАССЫ'), (2, 2, 46010, 2, 250.5, NULL)"));
    store.module->qFiz->open();
    // Both windows are registered before the input aids are set up below, as the start-up has its
    // windows ready by then.
    auto *window = store.add<TfVyplataList>("fVyplataList");
    auto *dialog = store.add<TfVyplata>("fVyplata");
    SetupLookupCombos();
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    MarkRequiredLabels();

    // Shown with show() rather than exec(), so main goes on and can switch tabs between pictures.
    window->show();
    Snapshots::saveSettled(window, QStringLiteral("fVyplataList-sales"));
    window->Tabs->setCurrentIndex(1);
    Snapshots::saveSettled(window, QStringLiteral("fVyplataList-payouts"));
    window->cbDolg->setChecked(true);
    Snapshots::saveSettled(window, QStringLiteral("fVyplataList-owed"));
    // Switched back so that the owed-only view does not carry over into the payout dialog's
    // pictures.
    window->cbDolg->setChecked(false);

    // Queued before OpenRecord, which does not return until the dialog is closed; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(400, dialog, [&] {
        Snapshots::saveSettled(dialog, QStringLiteral("fVyplata-new"));
        dialog->Summa->setFocus();
        dialog->Summa->selectAll();
        // Far above what the small store owes, so pressing OK brings up the question.
        QTest::keyClicks(dialog->Summa, QStringLiteral("99999"));
        // Both timers are started before the click, because the click does not return while the
        // question is open. At 300 ms the box is saved, and at 700 ms No is pressed, which lets
        // the click return.
        QTimer::singleShot(300, [] { saveMessageBox(QStringLiteral("fVyplata-question")); });
        QTimer::singleShot(700, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::No)->click();
        });
        QTest::mouseClick(dialog->_bOK, Qt::LeftButton);
        // After No the dialog is still open, so this picture shows the state the user comes back
        // to; reject() then closes it without a payout.
        Snapshots::saveSettled(dialog, QStringLiteral("fVyplata-after-no"));
        dialog->reject();
    });
    dialog->OpenRecord(true, true);

    // The two printed forms as PDF, for pdftoppm.
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));
    TDMVyplata *module = TDMVyplata::shared();
    // The report is for consignor 1, so the balance list is put on the same record before it is
    // prepared.
    module->qFizSaldo->locate(QStringLiteral("Id"), 1);
    SettlementPrints prints(module);
    // picturePath gives a name ending in .png, and the ending is swapped so that the PDF lies
    // beside the pictures: OtchetKomissionera.png becomes OtchetKomissionera.pdf.
    ReportOutput::exportPdf(prints.commissionReport(1, QDate(2020, 1, 1), QDate(2026, 12, 31))->prepared(),
                            Snapshots::picturePath(QStringLiteral("OtchetKomissionera")).replace(QStringLiteral(".png"), QStringLiteral(".pdf")));
    // cashVoucher() takes no argument and prints from what the module currently shows, so
    // consignor 1, who has the payout of 100, is shown first.
    module->showConsignor(1);
    ReportOutput::exportPdf(prints.cashVoucher()->prepared(),
                            Snapshots::picturePath(QStringLiteral("RKO")).replace(QStringLiteral(".png"), QStringLiteral(".pdf")));
    return 0;
}
