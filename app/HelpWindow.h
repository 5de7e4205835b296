#pragma once

#include "HelpBook.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The program's own help window over the pages of help.chm: the contents, the
// index and a full-text search on tabs at the left, the page at the right, with
// back, forward and the start page. One window for the program; "Справка" shows
// it again where it was left.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // folder holds the help pages (toc.hhc, index.hhk, help.hhp and the pages).
    explicit HelpWindow(const QString &folder, QWidget *parent = nullptr);

    // Shows the window on top with its start page, or as it was left.
    void showHelp();
    // Shows a page of the help by its file name.
    void showPage(const QString &page);

    const HelpBook &book() const { return book_; }

    QTabWidget *tabs;
    QTreeWidget *contents;
    QLineEdit *indexFilter;
    QListWidget *indexList;
    QLineEdit *searchWords;
    QListWidget *searchResults;
    QTextBrowser *page;

private:
    QWidget *createContentsTab();
    QWidget *createIndexTab();
    QWidget *createSearchTab();
    void createToolBar(class QVBoxLayout *layout);
    void addContents(QTreeWidgetItem *parent, const QList<HelpBook::Entry> &entries);
    void filterIndex(const QString &text);
    void runSearch();
    void openItem(QListWidgetItem *item);

    HelpBook book_;
};
