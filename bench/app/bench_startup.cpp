// Benchmark of the program's start on a store (run by hand, see docs/benchmarks.md).
// Starts the program as its entry does, in a child process of its own each time (the
// process's first reading is what a clerk waits for), presses OK in the choice of
// database as soon as it shows, and notes when the opening ends (the progress bar of the
// queries shows), when the main window's queries are open (the bar hides), when the card
// list is first painted, and when the reference books have opened after it. Beside it, in the same child: the card list's statement stepped with
// the SQLite C API on a connection of its own. Medians of the runs.
#include "ApplicationComponents.h"
#include "Connection.h"
#include "DataGrid.h"
#include "DatabaseFileCheck.h"
#include "Dataset.h"
#include "ElidedLabel.h"
#include "Median.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "SteppedStatement.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TForm1.h"
#include "TFormProgressBar.h"
#include "TFrameM.h"
#include "TfPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Notes the moments of the start as their events pass through the application.
class StartWatch : public QObject
{
public:
    explicit StartWatch(QWidget *cardGridViewport) : viewport_(cardGridViewport) { clock_.start(); }

    void pressedOk() { okAt_ = clock_.nsecsElapsed(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qobject_cast<TFormProgressBar *>(watched)) {
            if (event->type() == QEvent::Show && openedAt_ < 0)
                openedAt_ = clock_.nsecsElapsed();
            if (event->type() == QEvent::Hide && queriesAt_ < 0)
                queriesAt_ = clock_.nsecsElapsed();
        }
        if (watched == viewport_ && event->type() == QEvent::Paint && queriesAt_ >= 0 && paintedAt_ < 0) {
            paintedAt_ = clock_.nsecsElapsed();
            QTimer::singleShot(0, this, [this] { waitForReferenceBooks(); });
        }
        return false;
    }

    void print() const
    {
        std::printf("opened %.1f\nqueries %.1f\npainted %.1f\nbooks %.1f\n", ms(openedAt_), ms(queriesAt_),
                    ms(paintedAt_), ms(booksAt_));
    }

private:
    // The reference books open after the first painting.
    void waitForReferenceBooks()
    {
        const QList<Dataset *> queries = DMSprav->findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
        if (!std::all_of(queries.begin(), queries.end(), [](const Dataset *query) { return query->isActive(); })) {
            QTimer::singleShot(1, this, [this] { waitForReferenceBooks(); });
            return;
        }
        booksAt_ = clock_.nsecsElapsed();
        QCoreApplication::quit();
    }

    double ms(qint64 at) const { return at < 0 ? -1 : double(at - okAt_) / 1e6; }

    QWidget *viewport_;
    QElapsedTimer clock_;
    qint64 okAt_ = 0;
    qint64 openedAt_ = -1;
    qint64 queriesAt_ = -1;
    qint64 paintedAt_ = -1;
    qint64 booksAt_ = -1;
};

// The card list's statement stepped raw on a connection of its own, and the check of
// every page alone, in this process.
void printBaselines(const QString &path, const QStringList &cardListSql)
{
    QElapsedTimer timer;
    {
        Connection connection; // sized as the program's own
        connection.open(path);
        SteppedStatement cards(connection.handle(), cardListSql.join(QLatin1Char('\n')));
        timer.start();
        cards.stepAll();
        std::printf("raw %.1f\n", double(timer.nsecsElapsed()) / 1e6);
    }
    timer.start();
    DatabaseFileCheck::inspect(path);
    std::printf("check %.1f\n", double(timer.nsecsElapsed()) / 1e6);
}

int startOnce(const QString &path)
{
    QTemporaryDir programFolder; // the start counter and the layouts stay out of the way
    Folders = ProgramFolders::portable(programFolder.path());
    IniFile = std::make_unique<TIniFile>(programFolder.filePath(QStringLiteral("Velmar.ini")));
    TApplication::installRussianUi();
    ProgramWindows::createAll();
    auto *form1 = ApplicationComponents::find<TForm1>(QStringLiteral("Form1"));
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));

    StartWatch watch(form1->cardPane()->_g->viewport());
    qApp->installEventFilter(&watch);
    QTimer::singleShot(0, fPath, [fPath, path, &watch] {
        fPath->lPath->setText(path);
        watch.pressedOk();
        fPath->bOk->click();
    });
    form1->showMaximized();
    QCoreApplication::exec();
    qApp->removeEventFilter(&watch);
    const QStringList cardListSql = form1->cardPane()->dataSet()->sql();
    ApplicationComponents::destroyAll();
    watch.print();
    printBaselines(path, cardListSql);
    return 0;
}

// Runs this program once per start and takes the medians of what each printed.
int measure(const QString &self, const QString &path, int runs)
{
    std::map<QString, std::vector<double>> figures;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {QStringLiteral("--once"), path});
        child.waitForFinished(120000);
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                figures[QString::fromLatin1(parts[0])].push_back(parts[1].toDouble());
        }
    }
    std::printf("from OK, median of %d starts (ms):\n", runs);
    for (const char *name : {"opened", "queries", "painted", "books", "check", "raw"}) {
        const auto &values = figures[QLatin1String(name)];
        if (!values.empty())
            std::printf("  %-8s %8.1f\n", name, median(values));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--once"))
        return startOnce(QDir(args[2]).absolutePath());
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_startup <store> [runs]\n");
        return 2;
    }
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    return measure(app.applicationFilePath(), QDir(args[1]).absolutePath(), runs > 0 ? runs : 5);
}
