/*
 * Holds a template, a title and named sources, and turns them into a prepared report that preview
 * and printing then use. Showing prepares afresh; printing takes the last prepared result as it
 * is, so prepareReport() has to come first.
 */
#include "BandedReport.h"

#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "TemplateXml.h"

#include <QPrinter>
#include <QPrinterInfo>

BandedReport::BandedReport(QObject *parent) : QObject(parent), printerFactory_(&BandedReport::defaultPrinter)
{
}

BandedReport::~BandedReport() = default;

void BandedReport::loadFromFile(const QString &fileName)
{
    // Read before the name is stored, so a failed read keeps the old template and name together.
    template_ = TemplateXml::readFile(fileName);
    fileName_ = fileName;
}

void BandedReport::addDataSource(const QString &name, ReportDataSource *source)
{
    sources_.insert(name, source);
}

// What stops the preparation is the template's to mend: the message names its file.
void BandedReport::prepareReport()
{
    try {
        // Assigned only once prepare() returns, so an error leaves the previous prepared report in
        // place.
        prepared_ = ReportLayout(template_, sources_, title_).prepare();
    } catch (const ReportError &error) {
        if (fileName_.isEmpty())
            throw;
        throw error.within(QStringLiteral("Шаблон отчёта \"%1\"").arg(fileName_));
    }
}

QWidget *BandedReport::showReport(QWidget *parent)
{
    prepareReport();
    auto *preview = new ReportPreview(prepared_, parent);
    preview->show();
    return preview;
}

void BandedReport::printPreparedReport(const QString &pages, int copies)
{
    // The factory runs first: when it throws for want of a printer, nothing has been sent.
    std::unique_ptr<QPrinter> printer = printerFactory_();
    ReportOutput::print(prepared_, *printer, pages, copies);
}

std::unique_ptr<QPrinter> BandedReport::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("Принтер не установлен: отчёт не напечатан. Установите принтер в системе "
                                         "и повторите печать."));
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}
