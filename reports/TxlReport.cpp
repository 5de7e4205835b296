/*
 * Fills a spreadsheet template from datasets and parameters, saves the result under a new name and
 * hands it to the desktop. A caller sets XLSTemplate, registers sources and parameters, then calls
 * Report(). Both lists outlive the call, so one object can make several reports: a parameter is
 * replaced by name, while a source is added each time. The display of progress and the opening of
 * files go through replaceable callbacks.
 */
#include "TxlReport.h"

#include "Dataset.h"
#include "DatasetXlsxSource.h"
#include "Field.h"
#include "ProgramClock.h"
#include "PrivateFile.h"
#include "ProgramValues.h"
#include "ShellOpen.h"
#include "TApplication.h"
#include "TFormProgressBar.h"
#include "XlsxError.h"
#include "XlsxTemplateFiller.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Characters a file name cannot hold on the desktops the workbook may travel to.
QString fileNameSafe(QString text)
{
    // "5/12" becomes "5_12"; runs of spaces then shrink to one.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        text.replace(c, QLatin1Char('_'));
    return text.simplified();
}

// Fewer rows are filled before the window could be seen.
constexpr int progressRows = 1000;

} // namespace

TxlReport::TxlReport(QObject *parent) : QObject(parent)
{
    // Follows the Windows shell's convention that a result above 32 means success.
    Open = [](const QString &path) { return ShellOpen(path, QString(), QString(), SW_SHOWNORMAL) > 32; };
}

QString TxlReport::templatePath() const
{
    return Folders.templateFile(XLSTemplate);
}

void TxlReport::addDataSource(const QString &alias, Dataset *dataSet, const QString &range)
{
    // The dataset stays the caller's; the QPointer turns null if it is destroyed before Report().
    sources_.append({alias, dataSet, range});
}

void TxlReport::setParam(const QString &name, const QVariant &value)
{
    // Names match regardless of case, and the first spelling is kept: "Date1" and then "DATE1"
    // leave one entry with the second value.
    for (auto &param : params_) {
        if (param.first.compare(name, Qt::CaseInsensitive) == 0) {
            param.second = value;
            return;
        }
    }
    params_.append({name, value});
}

QString TxlReport::documentTag(const Dataset *dataSet, const QString &numberField)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return QString();
    QStringList parts;
    // A missing or null number leaves only the date part, "от 17.12.2026".
    const Field *number = dataSet->findField(numberField);
    if (number && !number->isNull())
        parts << QStringLiteral("№ ") + number->asString();
    const Field *date = dataSet->findField(QStringLiteral("DateZ"));
    if (date && !date->isNull())
        parts << QStringLiteral("от ") + date->asDate().toString(QStringLiteral("dd.MM.yyyy"));
    return parts.join(QLatin1Char(' '));
}

QString TxlReport::outputFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Велмар"));
}

QString TxlReport::freeFileName(const QString &folder, const QString &base, const QString &documentTag)
{
    const QString stamp = ProgramClock::now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // The whole stem is cleaned after joining, so a slash in a document number cannot turn into a
    // subfolder.
    const QString stem = fileNameSafe(base + (documentTag.isEmpty() ? QString() : QLatin1Char(' ') + documentTag)
                                      + QStringLiteral(" (") + stamp + QLatin1Char(')'));
    QString name = stem + QStringLiteral(".xlsx");
    // A second workbook of the same second gets " 2" after the time, the next one " 3".
    for (int copy = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++copy)
        name = stem + QStringLiteral(" %1.xlsx").arg(copy);
    return QDir(folder).filePath(name);
}

QString TxlReport::Report(const QString &documentTag)
{
    // The filler is given raw pointers into this list. Declared first, the list is destroyed after
    // the filler, and the unique_ptr keeps each source at its address when the vector grows.
    std::vector<std::unique_ptr<DatasetXlsxSource>> sources;
    XlsxTemplateFiller filler;
    for (const Source &source : sources_) {
        sources.push_back(std::make_unique<DatasetXlsxSource>(source.dataSet.data()));
        filler.addDataSource(source.alias, sources.back().get(), source.range);
    }
    for (const auto &[name, value] : params_)
        filler.setParameter(name, value);
    filler.setProgress([this](int position, int maximum) { progress(position, maximum); });

    const QString folder = outputFolder();
    PrivateFile::makeFolder(folder);
    const QString path = freeFileName(folder, QFileInfo(XLSTemplate).completeBaseName(), documentTag);
    try {
        filler.fill(templatePath(), path);
    } catch (...) {
        // The progress window must go away on failure too; the exception then travels on
        // unchanged.
        progress(0, -1);
        throw;
    }
    // Ends the progress display before open(), which may show a message of its own.
    progress(0, -1);
    open(path, false);
    return path;
}

void TxlReport::Edit()
{
    const QString path = templatePath();
    // Checked here so that a missing template is not reported as a missing program.
    if (!QFileInfo::exists(path))
        throw std::runtime_error(QStringLiteral("Шаблон «%1» не найден").arg(path).toStdString());
    open(path, true);
}

void TxlReport::open(const QString &path, bool isTemplate)
{
    // A failure to open is no error: the file exists, so the user is told where.
    if (Open && Open(path))
        return;
    const QString what = isTemplate ? QStringLiteral("Шаблон находится в файле") : QStringLiteral("Книга сохранена в файле");
    TApplication::messageBox(what + QStringLiteral("\r") + QDir::toNativeSeparators(path)
                                 + QStringLiteral("\rПрограмма, которая открывает такие файлы, не найдена."),
                             QString(), QMessageBox::Information);
}

// Maximum -1: the filling is over.
void TxlReport::progress(int position, int maximum) const
{
    // A custom Progress is not told of the end, since -1 reaches only the window.
    if (!Progress)
        showProgress(position, maximum);
    else if (maximum >= 0)
        Progress(position, maximum);
}

// The program's progress window shows a long filling; maximum -1 hides it.
void TxlReport::showProgress(int position, int maximum)
{
    if (!FormProgressBar)
        return;
    // A filling of 500 rows does not bring the window up, but once visible it goes on following
    // smaller maximums.
    if (maximum < 0 || (maximum < progressRows && !FormProgressBar->isVisible())) {
        FormProgressBar->hide();
        return;
    }
    FormProgressBar->PB->setMaximum(maximum);
    FormProgressBar->PB->setValue(position);
    if (!FormProgressBar->isVisible())
        FormProgressBar->show();
    // Paints at once; update() would wait for the event loop.
    FormProgressBar->PB->repaint();
}
