/*
 * Builds the help window around a HelpBook: a row of buttons, three tabs for finding a page and a
 * browser that shows it. Tree and list items carry the file name of their page under pageRole, and
 * a choice in any tab, like the start button, ends in showPage, which alone sets the browser's
 * source. Back and forward bypass it and use the browser's own history. The book is read before
 * the constructor's body runs, because the tabs are filled from it, and the browser is made before
 * the buttons that connect to it.
 */
#include "HelpWindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int pageRole = Qt::UserRole;

// The bare file name, without folder or anchor: "sale.htm#price" gives "sale.htm", which can be
// compared with the names that the items carry.
QString pageOf(const QUrl &url)
{
    return url.fileName();
}

} // namespace

// Qt::Window makes this a window of its own even when it has a parent; the parent then still owns
// and deletes it.
HelpWindow::HelpWindow(const QString &folder, QWidget *parent) : QWidget(parent, Qt::Window), book_(folder)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Велмар: справка по программе"));

    auto *layout = new QVBoxLayout(this);
    page = new QTextBrowser(this);
    page->setObjectName(QStringLiteral("page"));
    // Lets the relative names of pictures and linked pages be found in the help folder.
    page->setSearchPaths({folder});
    // A web link opens in the system's browser instead of replacing the help page.
    page->setOpenExternalLinks(true);
    createToolBar(layout);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(createContentsTab(), QStringLiteral("Содержание"));
    tabs->addTab(createIndexTab(), QStringLiteral("Указатель"));
    tabs->addTab(createSearchTab(), QStringLiteral("Поиск"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(page);
    // Only the page has a stretch factor, so it takes the extra width when the window grows and
    // the tabs keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 720});
    layout->addWidget(splitter, 1);
    resize(1000, 700);
}

void HelpWindow::createToolBar(QVBoxLayout *layout)
{
    auto *bar = new QHBoxLayout;
    const auto addButton = [this, bar](const char *name, const QString &text) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    QToolButton *back = addButton("back", QStringLiteral("◄ Назад"));
    QToolButton *forward = addButton("forward", QStringLiteral("Вперед ►"));
    QToolButton *home = addButton("home", QStringLiteral("Начало"));
    bar->addStretch(1);
    layout->addLayout(bar);
    // There is no history yet, and the browser signals only a change, so both buttons have to
    // start disabled.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, page, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showPage(book_.startPage()); });
    connect(page, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
}

QWidget *HelpWindow::createContentsTab()
{
    contents = new QTreeWidget(this);
    contents->setObjectName(QStringLiteral("contents"));
    contents->setHeaderHidden(true);
    addContents(contents->invisibleRootItem(), book_.contents());
    contents->expandAll();
    // Where one click also activates an item, both signals arrive for it. The second does no harm,
    // as showPage ignores the page that is already shown.
    connect(contents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, pageRole).toString()); });
    connect(contents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, pageRole).toString()); });
    return contents;
}

// Calls itself for the children of each entry, so the tree gets the nesting of the contents file;
// an empty list ends the descent.
void HelpWindow::addContents(QTreeWidgetItem *parent, const QList<HelpBook::Entry> &entries)
{
    for (const HelpBook::Entry &entry : entries) {
        auto *item = new QTreeWidgetItem(parent, {entry.name});
        item->setData(0, pageRole, entry.page);
        addContents(item, entry.children);
    }
}

// The index narrows to the entries that begin with the typed text, as in a CHM viewer.
QWidget *HelpWindow::createIndexTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    indexFilter = new QLineEdit(tab);
    indexFilter->setObjectName(QStringLiteral("indexFilter"));
    indexFilter->setPlaceholderText(QStringLiteral("Начало слова"));
    indexList = new QListWidget(tab);
    indexList->setObjectName(QStringLiteral("indexList"));
    for (const HelpBook::Entry &entry : book_.index()) {
        // Giving the list as parent appends the item to it, so the entries keep the order of the
        // book.
        auto *item = new QListWidgetItem(entry.name, indexList);
        item->setData(pageRole, entry.page);
    }
    layout->addWidget(new QLabel(QStringLiteral("Введите слово:"), tab));
    layout->addWidget(indexFilter);
    layout->addWidget(indexList, 1);
    connect(indexFilter, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    // Enter opens the topmost entry that the filter has left visible, and does nothing when all
    // are hidden.
    connect(indexFilter, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < indexList->count(); ++i) {
            if (!indexList->item(i)->isHidden())
                return openItem(indexList->item(i));
        }
    });
    connect(indexList, &QListWidget::itemActivated, this, &HelpWindow::openItem);
    connect(indexList, &QListWidget::itemClicked, this, &HelpWindow::openItem);
    return tab;
}

QWidget *HelpWindow::createSearchTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    searchWords = new QLineEdit(tab);
    searchWords->setObjectName(QStringLiteral("searchWords"));
    auto *find = new QPushButton(QStringLiteral("Найти"), tab);
    find->setObjectName(QStringLiteral("find"));
    searchResults = new QListWidget(tab);
    searchResults->setObjectName(QStringLiteral("searchResults"));
    auto *row = new QHBoxLayout;
    row->addWidget(searchWords, 1);
    row->addWidget(find);
    layout->addWidget(new QLabel(QStringLiteral("Слова для поиска:"), tab));
    layout->addLayout(row);
    layout->addWidget(searchResults, 1);
    connect(searchWords, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(find, &QPushButton::clicked, this, &HelpWindow::runSearch);
    connect(searchResults, &QListWidget::itemActivated, this, &HelpWindow::openItem);
    connect(searchResults, &QListWidget::itemClicked, this, &HelpWindow::openItem);
    return tab;
}

// Hides entries instead of removing them, so a shorter text brings them back. Typing "pri" keeps
// "Price list" and "Printing" and hides "Sales prices"; an empty or blank text shows all of them.
void HelpWindow::filterIndex(const QString &text)
{
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < indexList->count(); ++i) {
        QListWidgetItem *item = indexList->item(i);
        const bool shown = item->text().startsWith(text.trimmed(), Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    // Only marks the first match, since a page opens on a click, an activation or Enter. With no
    // match the pointer is null and no entry is current.
    indexList->setCurrentItem(first);
}

// The words are looked for in the pages; every page found is listed by its title,
// and the first one is shown.
void HelpWindow::runSearch()
{
    // The old results go first, so the list holds the hits of one search only.
    searchResults->clear();
    const QStringList found = book_.search(searchWords->text());
    for (const QString &file : found) {
        auto *item = new QListWidgetItem(book_.title(file), searchResults);
        item->setData(pageRole, file);
    }
    // A blank search ends here too, as the book returns no pages for it. This row gets no page
    // name, so openItem ignores a click on it.
    if (found.isEmpty())
        new QListWidgetItem(QStringLiteral("Ничего не найдено"), searchResults);
    else
        openItem(searchResults->item(0));
}

void HelpWindow::openItem(QListWidgetItem *item)
{
    // A null item and an item without a page both give an empty name, and the page on view stays.
    const QString file = item ? item->data(pageRole).toString() : QString();
    if (!file.isEmpty())
        showPage(file);
}

void HelpWindow::showPage(const QString &file)
{
    // Setting the same page again would load it anew and lose the reader's place. An empty name
    // comes from a heading without a page or a project without a start page.
    if (file.isEmpty() || pageOf(page->source()) == file)
        return;
    page->setSource(QUrl::fromLocalFile(QDir(book_.folder()).filePath(file)));
}

// The source is empty only until a first page has been set; after that the window returns with the
// page it had.
void HelpWindow::showHelp()
{
    if (page->source().isEmpty())
        showPage(book_.startPage());
    show();
    // Clears just the minimised flag, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}
