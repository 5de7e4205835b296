#pragma once

#include "PreparedReport.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPrinter;

// A prepared report sent out of the program: into a PDF file, or to a printer with a
// page list and a number of copies and no dialog.
class ReportOutput
{
public:
    // The file is readable by its owner alone and replaces one of the same name whole.
    // Throws ReportError naming the file when it cannot be written.
    static void exportPdf(const PreparedReport &report, const QString &fileName);
    // Pages of a list text "1,2" or "1-3,5" (numbered from 1) that the report has, in
    // order, numbered from 0; an empty text means every page. Throws ReportError when the
    // text is not a page list.
    static std::vector<int> pageList(const QString &text, int pageCount);
    // Prints the pages copies times on the printer, as it is set up. Sends nothing when
    // no page of the list is in the report.
    static void print(const PreparedReport &report, QPrinter &printer, const QString &pages, int copies);

private:
    static void writePdf(const PreparedReport &report, const QString &fileName);
    static void paintPages(const PreparedReport &report, QPagedPaintDevice &device, const std::vector<int> &pages,
                           int copies, double pixelsPerMm);
};
