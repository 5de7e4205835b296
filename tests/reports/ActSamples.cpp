// Fills the return act and the markdown act from the demo store into a folder, to
// convert and look at: velmar-act-samples <folder>
#include "DemoActsFixture.h"
#include "MarkdownActReport.h"
#include "ReturnActReport.h"
#include "TApplication.h"
#include "TfAktUcenkaList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Copies a finished workbook into the folder under its own file name. The result, not the printed
// path, tells whether the copy was made.
bool keep(const QString &path, const QString &folder)
{
    const QString target = QDir(folder).filePath(QFileInfo(path).fileName());
    // QFile::copy does not overwrite, so a workbook from an earlier run has to go first.
    QFile::remove(target);
    std::printf("%s\n", qPrintable(target));
    return QFile::copy(path, target);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::installRussianUi();
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmar-act-samples <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    DemoActsFixture store;
    // Put in place of each report's Open before its click, so that the finished workbook is not
    // opened.
    const auto nothing = [](const QString &) { return true; };

    store.makeReturnCurrent();
    ReturnActReport returnAct;
    returnAct.Open = nothing;
    bool ok = keep(returnAct.FrameM5_ReportClick(), folder);

    TfAktUcenkaList *list = store.markdownActList();
    list->rAktUcenka->Open = nothing;
    // keep stands left of && so the second act is still written when the first copy failed; either
    // failure makes the exit code 1.
    ok = keep(list->rAktUcenka->FrameM1_ReportClick(), folder) && ok;
    return ok ? 0 : 1;
}
