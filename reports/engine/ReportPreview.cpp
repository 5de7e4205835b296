/*
 * Shows a prepared report one page at a time, with zoom, search, printing, PDF export, and loading
 * and saving. The state is the report, the page number, the zoom and the list of finds; user
 * actions change it and then call refresh(), which brings the view, the page box and the marks
 * into line with it. Searching fills the list of finds once for each new text and afterwards only
 * steps through it.
 */
#include "ReportPreview.h"

#include "PageView.h"
#include "ReportOutput.h"
#include "SlotGuard.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

namespace {

const QString reportFiles = QStringLiteral("Подготовленный отчёт (*.vrp)");
const QList<int> percents{50, 75, 100, 150, 200};

} // namespace

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent) : QMainWindow(parent), report_(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // The window deletes itself when closed, so it has to be created with new and not touched
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report_.title);
    resize(900, 1000);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);
    // The tool bar comes before refresh(), which writes to the page box and the page count label
    // made there.
    createToolBar();
    refresh();
}

void ReportPreview::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Просмотр"));
    bar->setObjectName(QStringLiteral("PreviewBar"));
    bar->setMovable(false);
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("Zoom"));
    // The item data is the zoom: 0 fits the whole page, -1 fits the width, and a positive number
    // is a percentage.
    zoomBox_->addItem(QStringLiteral("Целая страница"), 0);
    zoomBox_->addItem(QStringLiteral("По ширине"), -1);
    for (int percent : percents)
        zoomBox_->addItem(QString::number(percent) + QLatin1Char('%'), percent);
    // activated comes only from the user's choice, so setZoom() can set the box's index without
    // being called again.
    connect(zoomBox_, &QComboBox::activated, this, guarded([this](int index) { setZoom(zoomBox_->itemData(index).toInt()); }));
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    // The handler is captured by value because it is run long after this call has returned. The
    // inner lambda drops the checked flag that triggered passes.
    auto add = [this, bar](const QString &text, const QString &tip, auto handler) {
        QAction *action = bar->addAction(text);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, guarded([handler](bool) { handler(); }));
        return action;
    };
    add(QStringLiteral("|<"), QStringLiteral("Первая страница (Home)"), [this] { showPage(0); });
    add(QStringLiteral("<"), QStringLiteral("Предыдущая страница (PgUp)"), [this] { showPage(page_ - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("Page"));
    pageBox_->setRange(1, qMax(1, report_.pageCount()));
    // valueChanged also fires when code sets the value, which is why refresh() blocks the box's
    // signals.
    connect(pageBox_, &QSpinBox::valueChanged, this, guarded([this](int page) { showPage(page - 1); }));
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(bar);
    bar->addWidget(pageCount_);
    add(QStringLiteral(">"), QStringLiteral("Следующая страница (PgDn)"), [this] { showPage(page_ + 1); });
    add(QStringLiteral(">|"), QStringLiteral("Последняя страница (End)"), [this] { showPage(report_.pageCount() - 1); });
    bar->addSeparator();

    findEdit_ = new QLineEdit(bar);
    findEdit_->setObjectName(QStringLiteral("FindText"));
    findEdit_->setPlaceholderText(QStringLiteral("Найти текст (Ctrl+F)"));
    findEdit_->setMaximumWidth(200);
    connect(findEdit_, &QLineEdit::returnPressed, this, guarded([this] { findNext(findEdit_->text()); }));
    bar->addWidget(findEdit_);
    add(QStringLiteral("Найти"), QStringLiteral("Найти далее (Enter)"), [this] { findNext(findEdit_->text()); });
    bar->addSeparator();

    add(QStringLiteral("Открыть"), QStringLiteral("Открыть сохранённый отчёт"), [this] { loadWithDialog(); });
    add(QStringLiteral("Сохранить"), QStringLiteral("Сохранить отчёт в файл"), [this] { saveWithDialog(); });
    QAction *print = add(QStringLiteral("Печать"), QStringLiteral("Печать (Ctrl+P)"), [this] { printWithDialog(); });
    print->setShortcut(QKeySequence::Print);
    add(QStringLiteral("PDF"), QStringLiteral("Экспорт в PDF"), [this] { exportPdfWithDialog(); });
    bar->addSeparator();
    add(QStringLiteral("Выход"), QStringLiteral("Закрыть просмотр (Esc)"), [this] { close(); });
}

// A percentage scales the screen's own density: at 96 dots per inch, 150 percent is 3.78 * 1.5,
// about 5.67 pixels per millimetre. The fitting modes divide the free area by the page's size, so
// 840 pixels for a page 210 wide give 4.
double ReportPreview::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    // An empty report has no page to fit, so it takes this branch in the fitting modes too, and
    // the lower limit of 10 gives a scale above zero.
    if (zoom_ > 0 || report_.pages.empty())
        return screen * qMax(zoom_, 10) / 100.0;
    const QSizeF page = report_.pages[size_t(page_)].size;
    const QSize area = scroll_->viewport()->size() - QSize(24 + scroll_->verticalScrollBar()->sizeHint().width(), 24);
    const double toWidth = area.width() / page.width();
    // Fitting the whole page takes the smaller of the two scales, so that neither side runs over.
    return zoom_ < 0 ? toWidth : qMin(toWidth, (area.height() + scroll_->verticalScrollBar()->sizeHint().width()) / page.height());
}

void ReportPreview::setZoom(int zoom)
{
    zoom_ = zoom;
    const int index = zoomBox_->findData(zoom);
    // A zoom that is not in the list still applies; the box then keeps its previous entry.
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    refresh();
}

// Page numbers out of range are clamped here, so the buttons and keys can ask for page_ - 1 or
// page_ + 1 without checking.
void ReportPreview::showPage(int page)
{
    page = qBound(0, page, qMax(0, report_.pageCount() - 1));
    // The scale is compared as well, so the same page is drawn again if its scale has changed.
    if (page == page_ && view_->pixelsPerMm() == pixelsPerMm())
        return;
    page_ = page;
    refresh();
}

// Brings everything shown into line with the state. Safe to call with no pages: the view then gets
// null and the page box stays at 1.
void ReportPreview::refresh()
{
    setWindowTitle(report_.title);
    const bool empty = report_.pages.empty();
    // A newly loaded report may have fewer pages than the one before.
    page_ = qBound(0, page_, qMax(0, report_.pageCount() - 1));
    // The view is given a pointer into report_.pages, so replacing report_ must be followed by
    // this call, as in loadReport().
    view_->setPage(empty ? nullptr : &report_.pages[size_t(page_)], pixelsPerMm());
    pageBox_->blockSignals(true);
    pageBox_->setRange(1, qMax(1, report_.pageCount()));
    pageBox_->setValue(page_ + 1);
    pageBox_->blockSignals(false);
    pageCount_->setText(QStringLiteral(" из %1 ").arg(report_.pageCount()));
    // Comes after setPage(), because the marks are item indexes within the page now shown.
    marksForPage();
}

// Picks the finds on the current page out of the whole list. The current find stays -1 when it
// lies on another page, as happens after leafing away from it.
void ReportPreview::marksForPage()
{
    std::vector<int> items;
    int current = -1;
    for (size_t i = 0; i < finds_.size(); ++i) {
        if (finds_[i].first == page_) {
            items.push_back(finds_[i].second);
            if (int(i) == find_)
                current = finds_[i].second;
        }
    }
    view_->setMarks(std::move(items), current);
}

// A new text searches the whole report from its first page and stores each find as a page and an
// item index; the same text again moves to the next find. An item counts once however often it
// contains the text, and barcodes are not searched. An empty text finds nothing.
bool ReportPreview::findNext(const QString &text)
{
    if (text != findText_) {
        findText_ = text;
        finds_.clear();
        find_ = -1;
        for (int page = 0; page < report_.pageCount() && !text.isEmpty(); ++page) {
            const auto &items = report_.pages[size_t(page)].items;
            for (size_t item = 0; item < items.size(); ++item) {
                if (items[item].kind == ObjectKind::Text && items[item].text.contains(text, Qt::CaseInsensitive))
                    finds_.emplace_back(page, int(item));
            }
        }
    }
    if (finds_.empty()) {
        marksForPage();
        statusBar()->showMessage(QStringLiteral("Текст \"%1\" не найден").arg(text), 4000);
        return false;
    }
    // Starts from -1 and wraps round: with three finds the steps go 0, 1, 2, 0.
    find_ = (find_ + 1) % int(finds_.size());
    page_ = finds_[size_t(find_)].first;
    refresh();
    statusBar()->showMessage(QStringLiteral("Найдено %1 из %2").arg(find_ + 1).arg(finds_.size()), 4000);
    return true;
}

void ReportPreview::loadReport(const QString &fileName)
{
    // If loading throws, the assignment does not happen and the window keeps the report it had.
    report_ = PreparedReport::load(fileName);
    page_ = 0;
    // The finds are indexes into the old pages. Forgetting the text as well makes the next search
    // for the same words run anew instead of stepping through them.
    findText_.clear();
    finds_.clear();
    find_ = -1;
    refresh();
}

void ReportPreview::saveReport(const QString &fileName) const
{
    report_.save(fileName);
}

// Only keys that the focused widget has not used arrive here, so Home in the search box moves its
// cursor and does not change the page.
void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        findEdit_->setFocus();
        findEdit_->selectAll();
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(report_.pageCount() - 1);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Only the fitting modes depend on the window's size; a percentage stays as it is.
    if (zoom_ <= 0)
        refresh();
}

void ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, report_.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать: ") + report_.title);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stays empty unless a range or the current page is chosen, and ReportOutput::print() takes an
    // empty list as every page. Page numbers count from 1 here, hence page_ + 1.
    QString pages;
    if (printer.printRange() == QPrinter::PageRange)
        pages = QStringLiteral("%1-%2").arg(printer.fromPage()).arg(printer.toPage());
    else if (printer.printRange() == QPrinter::CurrentPage)
        pages = QString::number(page_ + 1);
    // One pass is enough: the number of copies chosen in the dialog is kept in the printer's own
    // settings.
    ReportOutput::print(report_, printer, pages, 1);
}

void ReportPreview::exportPdfWithDialog()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в PDF"), proposed(QStringLiteral(".pdf")),
                                                          QStringLiteral("Документ PDF (*.pdf)"));
    // The name is empty when the user cancels the dialog.
    if (!fileName.isEmpty())
        ReportOutput::exportPdf(report_, fileName);
}

// In the user's documents, not the program's folder (the working folder of a program
// started from its icon), which other users of the computer may read.
QString ReportPreview::proposed(const QString &suffix) const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(report_.title + suffix);
}

void ReportPreview::loadWithDialog()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть отчёт"), QString(), reportFiles);
    if (!fileName.isEmpty())
        loadReport(fileName);
}

void ReportPreview::saveWithDialog()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчёт"),
                                                          proposed(QStringLiteral(".vrp")), reportFiles);
    if (!fileName.isEmpty())
        saveReport(fileName);
}
