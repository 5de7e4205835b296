#pragma once

#include <QDialog>

class DesignerSources;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The text of a report object with its expressions: on the left a tree of what the
// template may read (the data sources with their fields under their labels, the report
// variables, the totals and the functions), a double click inserting the entry at the
// cursor; on the right the text. OK checks the text with the engine's parser and the
// offered fields and, on a mistake, says it in Russian and keeps the dialog open.
class ExpressionEditor : public QDialog
{
    Q_OBJECT

public:
    ExpressionEditor(const DesignerSources &sources, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QTreeWidget *tree() const { return tree_; }
    QPlainTextEdit *editor() const { return edit_; }

    void accept() override;

private:
    void fillTree();
    QTreeWidgetItem *addGroup(const QString &caption);
    void addEntry(QTreeWidgetItem *group, const QString &caption, const QString &insertion);
    void insertEntry(QTreeWidgetItem *item);

    const DesignerSources &sources_;
    QTreeWidget *tree_;
    QPlainTextEdit *edit_;
};
