#pragma once

#include "PreparedReport.h"

#include <QMainWindow>

#include <utility>
#include <vector>

class PageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

// The preview of a prepared report: its title in the caption; zoom to the whole page,
// the page width or a percentage; moving between pages (PgUp, PgDn, Home, End); finding
// a text with the finds marked (Ctrl+F, then Enter for the next); loading and saving a
// prepared report; printing through the print dialog (Ctrl+P); export to PDF; exit (Esc).
class ReportPreview : public QMainWindow
{
    Q_OBJECT

public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);

    const PreparedReport &report() const { return report_; }
    int currentPage() const { return page_; }
    void showPage(int page);
    // Zoom: 0 the whole page, -1 the page width, otherwise a percentage.
    void setZoom(int zoom);
    double pixelsPerMm() const;
    // Finds the next text item holding the text, from the one found last; false when
    // there is none.
    bool findNext(const QString &text);
    void loadReport(const QString &fileName);
    void saveReport(const QString &fileName) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createToolBar();
    void refresh();
    void printWithDialog();
    void exportPdfWithDialog();
    void loadWithDialog();
    void saveWithDialog();
    // The name proposed for the report saved with suffix: in the user's documents.
    QString proposed(const QString &suffix) const;
    void marksForPage();

    PreparedReport report_;
    int page_ = 0;
    int zoom_ = 0;
    QString findText_;
    std::vector<std::pair<int, int>> finds_; // page, item
    int find_ = -1;

    QScrollArea *scroll_;
    PageView *view_;
    QComboBox *zoomBox_;
    QSpinBox *pageBox_;
    QLabel *pageCount_;
    QLineEdit *findEdit_;
};
