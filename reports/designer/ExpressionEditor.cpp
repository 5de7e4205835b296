/*
 * Lets the user compose an object's text from typed words and entries picked in a tree. The
 * constructor builds both halves and fillTree stores in each entry the exact text to insert; a
 * double click brings that text to insertEntry, which puts it into the editor. The caller sets the
 * text before showing the dialog and reads it back afterwards. OK goes through accept, which
 * closes the dialog only when DesignerSources::check does not throw.
 */
#include "ExpressionEditor.h"

#include "DesignerSources.h"
#include "ReportError.h"
#include "TApplication.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds an entry's insertion text in its tree item. Captions and source rows carry none, and
// insertEntry tells them apart by that.
constexpr int insertionRole = Qt::UserRole;

// Whether the cursor stands inside an opened bracket: an entry goes in without brackets.
bool insideBrackets(const QString &text, int position)
{
    // Compares the last opening bracket before the cursor with the last closing one. At the end of
    // "a [DATE] b [" they stand at 11 and 7, so the cursor is inside; with no brackets both
    // searches give -1 and the answer is false.
    const QString before = text.left(position);
    return before.lastIndexOf(QLatin1Char('[')) > before.lastIndexOf(QLatin1Char(']'));
}

} // namespace

// The sources are kept by reference, so they must outlive the dialog.
ExpressionEditor::ExpressionEditor(const DesignerSources &sources, QWidget *parent)
    : QDialog(parent), sources_(sources), tree_(new QTreeWidget(this)), edit_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ExpressionEditor"));
    setWindowTitle(QStringLiteral("Текст объекта"));
    resize(820, 460);

    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setHeaderLabel(QStringLiteral("Что можно вставить (двойной щелчок)"));
    tree_->header()->setStretchLastSection(true);
    edit_->setObjectName(QStringLiteral("text"));
    edit_->setTabChangesFocus(true);
    auto *hint = new QLabel(QStringLiteral("Текст печатается как написан; выражения в квадратных скобках заменяются "
                                           "значениями:\nКарточка № [dsCard.\"Id_Card\"] от [DATE]"),
                            this);
    hint->setWordWrap(true);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("&Текст:"), right));
    rightLayout->addWidget(edit_, 1);
    rightLayout->addWidget(hint);
    // The label was the first widget added to this layout, hence item 0. Without a buddy the
    // shortcut marked by & in its caption would not move the focus to the editor.
    static_cast<QLabel *>(rightLayout->itemAt(0)->widget())->setBuddy(edit_);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(right);
    splitter->setSizes({330, 490});

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExpressionEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExpressionEditor::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { insertEntry(item); });
    fillTree();
    edit_->setFocus();
}

QTreeWidgetItem *ExpressionEditor::addGroup(const QString &caption)
{
    auto *group = new QTreeWidgetItem(tree_, {caption});
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    return group;
}

void ExpressionEditor::addEntry(QTreeWidgetItem *group, const QString &caption, const QString &insertion)
{
    auto *item = new QTreeWidgetItem(group, {caption});
    item->setData(0, insertionRole, insertion);
    item->setToolTip(0, insertion);
}

void ExpressionEditor::fillTree()
{
    QTreeWidgetItem *data = addGroup(QStringLiteral("Данные"));
    for (const DesignerSources::Source &source : sources_.sources()) {
        // Source rows are made directly, not by addEntry, so that they hold no insertion text and
        // a double click on them inserts nothing.
        auto *item = new QTreeWidgetItem(data, {source.caption.isEmpty() ? source.alias
                                                                          : source.caption + QStringLiteral(" (")
                                                                                + source.alias + QLatin1Char(')')});
        // The field name is quoted in the insertion: Id_Card of dsCard goes in as
        // dsCard."Id_Card". The label appears in the caption only.
        for (const DesignerSources::Field &field : source.fields)
            addEntry(item, field.label == field.name ? field.name : field.label + QStringLiteral(" — ") + field.name,
                     source.alias + QStringLiteral(".\"") + field.name + QLatin1Char('"'));
    }
    data->setExpanded(true);

    QTreeWidgetItem *variables = addGroup(QStringLiteral("Переменные отчёта"));
    const std::pair<const char *, const char *> variableList[] = {
        {"Номер страницы", "PAGE#"},       {"Всего страниц", "TOTALPAGES"}, {"Дата печати", "DATE"},
        {"Время печати", "TIME"},          {"Заголовок отчёта", "TITLE"},   {"Номер строки данных", "LINE#"},
    };
    for (const auto &[caption, name] : variableList)
        addEntry(variables, QString::fromUtf8(caption) + QStringLiteral(" — ") + QLatin1String(name), QLatin1String(name));

    QTreeWidgetItem *totals = addGroup(QStringLiteral("Итоги (в итоговых полосах)"));
    addEntry(totals, QStringLiteral("Сумма — SUM(…)"), QStringLiteral("SUM()"));
    addEntry(totals, QStringLiteral("Число строк — COUNT()"), QStringLiteral("COUNT()"));
    addEntry(totals, QStringLiteral("Наименьшее — MIN(…)"), QStringLiteral("MIN()"));
    addEntry(totals, QStringLiteral("Наибольшее — MAX(…)"), QStringLiteral("MAX()"));

    QTreeWidgetItem *functions = addGroup(QStringLiteral("Функции"));
    addEntry(functions, QStringLiteral("Условие — IIF(условие, если да, если нет)"), QStringLiteral("IIF(, '', '')"));
    addEntry(functions, QStringLiteral("Число в формате — FORMAT(x, '# ##0.00')"), QStringLiteral("FORMAT(, '# ##0.00')"));
    addEntry(functions, QStringLiteral("Штрихкод магазина — EAN13(x)"), QStringLiteral("EAN13()"));
}

// The entry goes in at the cursor, in brackets unless the cursor is inside some already;
// a call leaves the cursor where its first argument goes.
void ExpressionEditor::insertEntry(QTreeWidgetItem *item)
{
    const QString insertion = item->data(0, insertionRole).toString();
    // A double click on a group or source row ends here.
    if (insertion.isEmpty())
        return;
    // textCursor gives a copy, so the moves below take effect in the editor only through
    // setTextCursor.
    QTextCursor cursor = edit_->textCursor();
    const bool bare = insideBrackets(edit_->toPlainText(), cursor.position());
    const QString text = bare ? insertion : QLatin1Char('[') + insertion + QLatin1Char(']');
    cursor.insertText(text);
    // Steps back from the end of the insertion to just after the opening parenthesis. For [SUM()]
    // the size is 7 and the parenthesis is at 4, so the cursor moves back 7 - 4 - 1 = 2 places,
    // between the parentheses. An entry without a parenthesis leaves the cursor behind it.
    const qsizetype argument = text.indexOf(QLatin1Char('('));
    if (argument >= 0)
        cursor.setPosition(cursor.position() - int(text.size() - argument - 1));
    edit_->setTextCursor(cursor);
    edit_->setFocus();
}

void ExpressionEditor::setText(const QString &text)
{
    edit_->setPlainText(text);
    // Entries inserted before the user moves the cursor are thus appended to the existing text.
    edit_->moveCursor(QTextCursor::End);
}

QString ExpressionEditor::text() const
{
    return edit_->toPlainText();
}

void ExpressionEditor::accept()
{
    try {
        sources_.check(text());
    } catch (const ReportError &error) {
        // Returning without QDialog::accept keeps the dialog open with the typed text intact.
        TApplication::messageBox(error.message(), QStringLiteral("Ошибка в тексте объекта"), QMessageBox::Warning);
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}
