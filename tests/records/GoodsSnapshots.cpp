// velmar-goods-snapshots <picture folder>
// Opens the article dialog and the three movement dialogs on the small store with the
// start-up's input aids and saves PNGs of them: each new, the article also in edit
// mode, the sale with its price question and after the answer No. Run under Xvfb; not a test.
#include "GoodsFixture.h"
#include "InputAids.h"
#include "ProgramEntry.h"

#include "Snapshots.h"
#include "TApplication.h"
#include "TfDProdano.h"
#include "TfDUcenka.h"
#include "TfDVozvrat.h"
#include "TfTovar.h"
#include "TwwDBEdit.h"

#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void saveMessageBox(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(window) && window->isVisible())
            Snapshots::saveSettled(window, name);
    }
}

// Opens dialog, lets step act in it and closes it with Cancel.
void snapshot(TFormM *dialog, bool isNew, const std::function<void()> &step)
{
    QTimer::singleShot(400, dialog, [dialog, step] {
        step();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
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
        std::fprintf(stderr, "usage: velmar-goods-snapshots <picture folder>\n");
        return 2;
    }
    Snapshots::setFolder(QString::fromLocal8Bit(argv[1]));

    GoodsFixture store;
    SetupLookupCombos();
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    MarkRequiredLabels();

    snapshot(store.fTovar, true, [&] { Snapshots::saveSettled(store.fTovar, QStringLiteral("fTovar-new")); });
    snapshot(store.fTovar, false, [&] { Snapshots::saveSettled(store.fTovar, QStringLiteral("fTovar-edit")); });
    snapshot(store.fDProdano, true, [&] { Snapshots::saveSettled(store.fDProdano, QStringLiteral("fDProdano-new")); });
    snapshot(store.fDProdano, true, [&] {
        store.fDProdano->Cena->setFocus();
        store.fDProdano->Cena->selectAll();
        QTest::keyClicks(store.fDProdano->Cena, QStringLiteral("95"));
        QTimer::singleShot(300, [] { saveMessageBox(QStringLiteral("fDProdano-question")); });
        QTimer::singleShot(700, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::No)->click();
        });
        QTest::keyClick(store.fDProdano->Cena, Qt::Key_Return, Qt::ShiftModifier);
        Snapshots::saveSettled(store.fDProdano, QStringLiteral("fDProdano-after-no"));
    });
    snapshot(store.fDVozvrat, true, [&] { Snapshots::saveSettled(store.fDVozvrat, QStringLiteral("fDVozvrat-new")); });
    snapshot(store.fDUcenka, true, [&] { Snapshots::saveSettled(store.fDUcenka, QStringLiteral("fDUcenka-new")); });
    return 0;
}
