// Benchmark of the browse frame on a large store (run by hand, see docs/benchmarks.md):
// opening the card list in a frame against opening the same dataset alone, and moving
// through it row by row with the keyboard, each move painted before the next.
#include "DataSource.h"
#include "Dataset.h"
#include "Median.h"
#include "TDMSprav.h"
#include "TFrameM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The card pane as the main window lays it out.
void configureCardPane(TFrameM *frame, Dataset *cards)
{
    frame->setObjectName(QStringLiteral("FrameM1"));
    frame->setDataSet(cards);
    frame->gbMain->setTitle(QStringLiteral("Учетные карточки"));
    frame->NameForm->setText(QStringLiteral("fCard"));
    frame->NameLocateField->setText(QStringLiteral("ID"));
    frame->_g->setColumns({{QStringLiteral("IsDateV"), 2, QStringLiteral("З")},
                           {QStringLiteral("ID"), 10, QStringLiteral("№ карты")},
                           {QStringLiteral("Name"), 50, QStringLiteral("ФИО комитента")},
                           {QStringLiteral("DateZ"), 18, QStringLiteral("Дата")},
                           {QStringLiteral("DateV"), 18, QStringLiteral("Дата закрытия")}});
    frame->_g->setCheckBoxFields({QStringLiteral("IsDateV")});
    frame->_g->setTitleAlignment(Qt::AlignCenter);
    frame->_g->setTitleButtons(true);
    for (QToolButton *button : {frame->_nbFilter, frame->_Report, frame->_Edit, frame->_nbLock})
        button->show();
}

double openAloneMs(Dataset *cards)
{
    // An open list is closed before the clock starts, so the figure holds the open() alone, with
    // no painting asked for.
    cards->close();
    QElapsedTimer timer;
    timer.start();
    cards->open();
    return msSince(timer);
}

// Open and the first painting of the grid.
double openInFrameMs(Dataset *cards, TFrameM *frame)
{
    cards->close();
    // The emptied grid is painted before the clock starts, otherwise that repaint would be counted
    // with the opening.
    frame->_g->viewport()->repaint();
    QElapsedTimer timer;
    timer.start();
    cards->open();
    // repaint() paints before it returns, which puts the painting inside the timing; update()
    // would only queue it.
    frame->_g->viewport()->repaint();
    return msSince(timer);
}

void pressKey(QWidget *grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent() handles the event before it returns and does not take ownership, so events on
    // the stack are enough here; postEvent() would need them on the heap.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(grid, &release);
}

// Each move: the key, the dataset and the frame following it, and the grid painted: only
// what the move changed (as on screen), or the whole grid (the worst case, a page).
std::vector<double> moveMs(TFrameM *frame, int key, int moves, bool wholeGrid)
{
    std::vector<double> times;
    times.reserve(size_t(moves));
    QElapsedTimer timer;
    for (int i = 0; i < moves; ++i) {
        timer.start();
        pressKey(frame->_g, key);
        if (wholeGrid)
            frame->_g->viewport()->repaint();
        // Runs the paint events the move has queued while the clock still runs. Without it their
        // cost would slip into a later move or out of the figures altogether.
        QApplication::processEvents();
        times.push_back(msSince(timer));
    }
    return times;
}

void printMoves(const char *what, const std::vector<double> &times)
{
    std::printf("%-34s %8.3f %8.3f %8.3f %8.3f\n", what, median(times), percentile(times, 0.95),
                percentile(times, 0.99), *std::max_element(times.begin(), times.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Only QLocale objects constructed after this call take the new default, hence its place
    // before the module and the widgets.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/bench/large.db");

    TDMSprav module;
    module.ADOConnection1->open(path);
    Dataset *cards = module.qCardGrid;

    // Declared after the module, so it is destroyed first: the frame, its child, is gone before
    // the dataset it shows.
    QWidget host;
    host.setObjectName(QStringLiteral("Form1"));
    host.resize(1200, 700);
    auto *layout = new QVBoxLayout(&host);
    auto *frame = new TFrameM(&host);
    configureCardPane(frame, cards);
    layout->addWidget(frame);
    host.show();
    // Lets the first layout and painting of the window finish here, so that they don't fall into
    // the first timed opening.
    QApplication::processEvents();

    std::vector<double> alone, inFrame;
    // The two ways alternate, so a slow spell of the machine or a warming cache touches both
    // series. The last opening leaves the list open for the row count and the moves below.
    for (int run = 0; run < 5; ++run) {
        alone.push_back(openAloneMs(cards));
        inFrame.push_back(openInFrameMs(cards, frame));
    }
    std::printf("card list: %d rows\n\n", cards->recordCount());
    std::printf("%-34s %10s %10s %7s\n", "open (median of 5)", "frame, ms", "alone, ms", "ratio");
    std::printf("%-34s %10.1f %10.1f %7.2f\n\n", "qCardGrid", median(inFrame), median(alone),
                median(inFrame) / median(alone));

    frame->_g->setFocus();
    // The series share one current row: Page Down goes on from where the Downs stopped, and the
    // last 1000 Ups from where the first 5000 did. The list needs at least 6001 rows for every Up
    // to have a row to move to; on a shorter one the remaining presses are timed at the edge.
    cards->first();
    std::printf("%-34s %8s %8s %8s %8s\n", "moves, ms per move painted", "median", "p95", "p99", "max");
    printMoves("Down x 5000 from the top", moveMs(frame, Qt::Key_Down, 5000, false));
    printMoves("Page Down x 500", moveMs(frame, Qt::Key_PageDown, 500, false));
    cards->last();
    printMoves("Up x 5000 from the end", moveMs(frame, Qt::Key_Up, 5000, false));
    printMoves("Up x 1000, whole grid repainted", moveMs(frame, Qt::Key_Up, 1000, true));

    QElapsedTimer timer;
    timer.start();
    pressKey(frame->_g, Qt::Key_Up, Qt::ControlModifier);
    QApplication::processEvents();
    std::printf("%-34s %8.3f\n", "Ctrl+Up: to the first of all", msSince(timer));
    return 0;
}
