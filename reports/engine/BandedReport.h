#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class ReportDataSource;

// A banded report as the program's windows use it: a template loaded from its file,
// a title, the data sources offered to templates by name, and the report prepared from
// them, which is shown in a preview window or printed without a dialog.
class BandedReport : public QObject
{
    Q_OBJECT

public:
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

    explicit BandedReport(QObject *parent = nullptr);
    ~BandedReport() override;

    // Replaces the template and remembers the file; throws ReportError naming the file.
    void loadFromFile(const QString &fileName);
    QString fileName() const { return fileName_; }
    // Where the designer writes the template back, when not where it was read from (an
    // installed template is saved as the user's own copy).
    void setFileName(const QString &fileName) { fileName_ = fileName; }
    const ReportTemplate &reportTemplate() const { return template_; }
    void setTemplate(const ReportTemplate &report) { template_ = report; }

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }

    // The report does not own its sources; they outlive it.
    void addDataSource(const QString &name, ReportDataSource *source);

    // Prepares the report from the current data; throws ReportError, naming the
    // template's file when it was loaded from one.
    void prepareReport();
    const PreparedReport &prepared() const { return prepared_; }

    // Prepares the report and opens a preview window with the title in its caption; the
    // window deletes itself when closed.
    QWidget *showReport(QWidget *parent = nullptr);

    // Prints pages of the prepared report ("1,2"), copies times, with no dialog. Throws
    // ReportError, sending nothing, when no printer is set up.
    void printPreparedReport(const QString &pages, int copies);
    // Where printing without a dialog goes: the system's default printer unless set.
    void setPrinterFactory(PrinterFactory factory) { printerFactory_ = std::move(factory); }
    static std::unique_ptr<QPrinter> defaultPrinter();

private:
    ReportTemplate template_;
    QString fileName_;
    QString title_;
    QHash<QString, ReportDataSource *> sources_;
    PreparedReport prepared_;
    PrinterFactory printerFactory_;
};
