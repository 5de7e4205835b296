// velmar-card-snapshots <picture folder>
// Shows the card dialog and the card filter beside the main window on the small store,
// with the start-up's input aids, and saves PNGs of them: the card new and in edit
// mode with its consignor list dropped down, the filter empty and switched on with
// criteria, and the main window under the filter. Run under Xvfb; not a test.
#include "CardsFixture.h"
#include "InputAids.h"
#include "ProgramEntry.h"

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

QString pictureFolder;

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget *window, const QString &name)
{
    settle();
    window->grab().save(QDir(pictureFolder).filePath(name + QStringLiteral(".png")));
    std::printf("%s: %dx%d\n", qPrintable(name), window->width(), window->height());
}

void snapshot(TFormM *dialog, bool isNew, const std::function<void()> &step)
{
    QTimer::singleShot(400, dialog, [dialog, step] {
        step();
        dialog->reject();
    });
    dialog->OpenRecord(isNew, true);
}

void type(QWidget *control, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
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
    pictureFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pictureFolder);

    CardsFixture store;
    SetupLookupCombos();
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    MarkRequiredLabels();
    TfCard *card = store.fCard;
    TfFilterCard *filter = store.fFilterCard;

    snapshot(card, true, [&] { save(card, QStringLiteral("fCard-new")); });
    store.main.moveTo(2);
    snapshot(card, false, [&] {
        save(card, QStringLiteral("fCard-edit"));
        card->Fiz->setFocus();
        card->Fiz->dropDown();
        settle();
        if (card->Fiz->dropDownList())
            save(card->Fiz->dropDownList(), QStringLiteral("fCard-consignors"));
    });

    store.main.form1()->FrameM1_nbFilterClick(nullptr);
    save(filter, QStringLiteral("fFilterCard-empty"));
    filter->cbFilter->click();
    filter->cbIsDateV->click();
    filter->cbKolTek->click();
    type(filter->Opis, QStringLiteral("ые"));
    save(filter, QStringLiteral("fFilterCard-on"));
    save(store.main.form1(), QStringLiteral("Form1-filtered"));
    filter->Fiz->setFocus();
    filter->Fiz->dropDown();
    settle();
    if (filter->Fiz->dropDownList())
        save(filter->Fiz->dropDownList(), QStringLiteral("fFilterCard-consignors"));
    return 0;
}
