#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help pages as the help window reads them, from the folder of the pages that
// help.chm is compiled from: the contents (toc.hhc), the index (index.hhk), the
// start page (the project's "Default topic") and a full-text search over the
// pages. Plain logic, without widgets.
class HelpBook
{
public:
    // A line of the contents or the index: its text and the page it leads to.
    struct Entry
    {
        QString name;
        QString page;
        QList<Entry> children;
    };

    // Reads the folder; a missing file leaves its part empty.
    explicit HelpBook(const QString &folder);

    QString folder() const { return folder_; }
    bool isEmpty() const { return pages_.isEmpty(); }
    QString startPage() const { return startPage_; }
    const QList<Entry> &contents() const { return contents_; }
    const QList<Entry> &index() const { return index_; }

    // The pages whose text holds every word of words, without regard to letter
    // case, most hits first, then in the order of the project file.
    QStringList search(const QString &words) const;
    // The title of a page (its <title>), or its file name when it has none.
    QString title(const QString &page) const;

private:
    struct Page
    {
        QString file;
        QString title;
        QString text; // the page's words in lower case
    };

    static QString read(const QString &fileName);
    static QList<Entry> sitemap(const QString &text);
    void readPages(const QString &project);

    QString folder_;
    QString startPage_;
    QList<Entry> contents_;
    QList<Entry> index_;
    QList<Page> pages_;
};
