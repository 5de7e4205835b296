// velmar-main-window-snapshots <program folder> <picture folder>
// Starts the program on the database of the program folder, as the entry does, and
// saves PNGs of the main window filling the screen: as it starts, on a card whose
// goods are all sold, on a card with an oversold article (when the store has one),
// with the returns tab in front, sorted by name, with the sale dialog of a scanned price
// tag and the message of a misread code, and with the card pane's pop-up menu.
// Run under Xvfb with the screen size wanted; not a test. The lists save their layout
// files into the program folder at the end, as the program does.
#include "ApplicationComponents.h"
#include "ArticleBarcode.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "ElidedLabel.h"
#include "Field.h"
#include "Modals.h"
#include "ProgramEntry.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TfPath.h"

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The main window is taken at several screen sizes: the size goes into the name.
void save(QWidget *window, const QString &name)
{
    Snapshots::save(window, name + QStringLiteral("-%1x%2").arg(window->width()).arg(window->height()));
}

// The first card of the list for which wanted holds of (Min, Max); false if none.
bool moveToCard(Dataset *cards, const std::function<bool(double, double)> &wanted)
{
    for (int row = 0; row < cards->recordCount(); ++row) {
        const double min = cards->fieldByName(QStringLiteral("Min"))->valueAt(row).toDouble();
        const double max = cards->fieldByName(QStringLiteral("Max"))->valueAt(row).toDouble();
        if (wanted(min, max)) {
            cards->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// A scan of the first article of the last card: the sale dialog over the window, then
// a code with a wrong check digit and its message.
void grabScan(TForm1 *form1)
{
    Dataset *cards = form1->cardPane()->dataSet();
    cards->last();
    const QString code = ArticleBarcode::ofArticle(form1->goodsPane()->dataSet()->fieldByName(QStringLiteral("Id"))->asInteger());
    cards->first();
    auto *sale = ApplicationComponents::find<QWidget>(QStringLiteral("fDProdano"));
    Modals::whenShown(sale, [form1, sale] {
        Snapshots::saveSettled(sale, QStringLiteral("fDProdano-scan"));
        save(form1, QStringLiteral("Form1-scan"));
    });
    form1->BarcodeScan(code);
    Modals::onNextBox([](QMessageBox *box) { Snapshots::saveSettled(box, QStringLiteral("scan-wrong-check-digit")); });
    form1->BarcodeScan(code.left(12) + QString::number((code.right(1).toInt() + 1) % 10));
}

void grabAll(TForm1 *form1)
{
    // Without a window manager nothing maximises the window: do it here.
    form1->setGeometry(form1->screen()->availableGeometry());
    form1->activateWindow();
    if (!QTest::qWaitForWindowActive(form1))
        std::printf("the window did not become active\n");
    QTest::qWait(300);
    save(form1, QStringLiteral("Form1-start"));

    Dataset *cards = form1->cardPane()->dataSet();
    if (moveToCard(cards, [](double min, double) { return min < 0; }))
        save(form1, QStringLiteral("Form1-oversold"));
    cards->first();
    if (moveToCard(cards, [](double min, double max) { return min == 0 && max == 0; })) {
        form1->aTovarExecute();
        save(form1, QStringLiteral("Form1-sold"));
    }
    cards->first();
    form1->aDVovratExecute();
    save(form1, QStringLiteral("Form1-returns"));

    form1->FrameM1_gTitleButtonClick(QStringLiteral("Name"));
    form1->aCardExecute();
    save(form1, QStringLiteral("Form1-by-name"));
    grabScan(form1);

    DataGrid *grid = form1->cardPane()->_g;
    const QPoint at = grid->viewport()->mapToGlobal(QPoint(200, 40));
    QTimer::singleShot(300, [form1, at] {
        form1->screen()->grabWindow(0).save(Snapshots::picturePath(QStringLiteral("Form1-pmCard")));
        form1->cardMenu()->close();
        QCoreApplication::quit();
    });
    form1->cardMenu()->popup(at);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    if (!Snapshots::startProgramTool(argc, argv))
        return 2;

    Folders = ProgramFolders::portable(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QTemporaryDir settings; // the program folder's start counter stays as it is
    IniFile = std::make_unique<TIniFile>(settings.filePath(QStringLiteral("Velmar.ini")));
    ProgramWindows::createAll();

    auto *form1 = ApplicationComponents::find<TForm1>(QStringLiteral("Form1"));
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
    Modals::onNextDialog([fPath](QWidget *) {
        fPath->lPath->setText(Folders.programFolder() + QStringLiteral("/Velmar.db"));
        fPath->bOk->click();
    });
    QTimer::singleShot(500, [form1] { grabAll(form1); });
    form1->showMaximized();
    const int result = QCoreApplication::exec();
    ApplicationComponents::destroyAll();
    return result;
}
