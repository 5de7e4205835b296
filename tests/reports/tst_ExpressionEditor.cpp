// The expression editor: a text with a mistake is refused with the mistake said in
// Russian and the dialog stays open; a good text closes it; a double click on the tree
// inserts the entry at the cursor.
#include "DesignerSources.h"
#include "ExpressionEditor.h"
#include "ReportError.h"
#include "VelmarTestMain.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The slots come in pairs: the one ending in _data fills the rows, and Qt Test runs its partner
// once for each. Every row gets a new editor over the sources of offered(), held in a local
// declared before the editor so that it outlives it.
class tst_ExpressionEditor : public QObject
{
    Q_OBJECT

private slots:
    void mistakeRefusedInRussian_data();
    void mistakeRefusedInRussian();
    void goodTextAccepted_data();
    void goodTextAccepted();
    void doubleClickInserts_data();
    void doubleClickInserts();

private:
    static DesignerSources offered();
    static void pressOk(ExpressionEditor &editor);
};

// The rows depend on these names and captions. The tree shows them joined, as "Товары карточки
// (dsCard)" for a source and "Цена — Cena1" for a field, so a change here must be repeated in the
// paths of doubleClickInserts_data().
DesignerSources tst_ExpressionEditor::offered()
{
    DesignerSources sources;
    sources.add({QStringLiteral("dsCard"), QStringLiteral("Товары карточки"),
                 {{QStringLiteral("Name"), QStringLiteral("Наименование")}, {QStringLiteral("Cena1"), QStringLiteral("Цена")}},
                 true});
    sources.add({QStringLiteral("qConst"), QStringLiteral("Константы"),
                 {{QStringLiteral("Predpriyatie"), QStringLiteral("Предприятие")}}, false});
    return sources;
}

// Clicks the real button, so the text goes through the dialog's own check, which a direct call of
// accept() might pass by.
void tst_ExpressionEditor::pressOk(ExpressionEditor &editor)
{
    editor.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// Each message is only a part of the expected box text. The first three rows break the expression
// itself; the last two are well formed but name something offered() lacks.
void tst_ExpressionEditor::mistakeRefusedInRussian_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed bracket") << QStringLiteral("Цена [dsCard.\"Cena1\"") << QStringLiteral("скобка [ не закрыта");
    QTest::newRow("unknown function") << QStringLiteral("[SUMM(dsCard.\"Cena1\")]") << QStringLiteral("неизвестная функция \"SUMM\"");
    QTest::newRow("broken arithmetic") << QStringLiteral("[dsCard.\"Cena1\" * ]") << QStringLiteral("выражение оборвано");
    QTest::newRow("source not offered") << QStringLiteral("[dsCart.\"Name\"]")
                                        << QStringLiteral("Источник данных \"dsCart\" шаблону не предлагается");
    // The unknown field stands inside a function's arguments, so the check has to reach names at
    // that depth too.
    QTest::newRow("field not in source") << QStringLiteral("[IIF(qConst.\"Telefon\" = '', '', 'тел.')]")
                                         << QStringLiteral("В источнике данных \"qConst\" нет поля \"Telefon\"");
}

void tst_ExpressionEditor::mistakeRefusedInRussian()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const DesignerSources sources = offered();
    ExpressionEditor editor(sources);
    editor.setText(text);
    editor.show();
    // Queued before the click, because the box appears while the click is still being handled.
    Modals::answerBox(QMessageBox::Ok);
    pressOk(editor);
    QCOMPARE(Modals::boxes().size(), 1);
    QVERIFY2(Modals::lastBox().text.contains(message), qPrintable(Modals::lastBox().text));
    QCOMPARE(Modals::lastBox().icon, QMessageBox::Warning);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.text(), text);
}

// In the first row the parentheses and digits stand outside square brackets, so they are plain
// text and not an expression. The second mixes an unquoted name in another case with a quoted one.
void tst_ExpressionEditor::goodTextAccepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << QStringLiteral("Тел. 8 (800) 555-35-35");
    QTest::newRow("field, case ignored") << QStringLiteral("[DSCARD.name] за [FORMAT(dsCard.\"Cena1\", '# ##0.00')] руб.");
    QTest::newRow("variables and totals") << QStringLiteral("Лист [PAGE#] из [TOTALPAGES], итого [SUM(dsCard.\"Cena1\")]");
}

void tst_ExpressionEditor::goodTextAccepted()
{
    QFETCH(QString, text);
    const DesignerSources sources = offered();
    ExpressionEditor editor(sources);
    editor.setText(text);
    editor.show();
    pressOk(editor);
    QVERIFY(Modals::boxes().isEmpty());
    // A hidden dialog alone could also have been cancelled; the result tells the two apart.
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY(!editor.isVisible());
}

void tst_ExpressionEditor::doubleClickInserts_data()
{
    QTest::addColumn<QString>("before");
    // The cursor is a count of characters: 7 is the end of "Товар: ", while 5 in "[SUM()]" lies
    // between the parentheses. There the field goes in without brackets of its own, which would
    // otherwise be doubled.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QStringList>("path"); // captions from the top of the tree
    QTest::addColumn<QString>("after");
    QTest::newRow("field in brackets") << QStringLiteral("Товар: ") << 7
                                       << QStringList{QStringLiteral("Данные"), QStringLiteral("Товары карточки (dsCard)"),
                                                      QStringLiteral("Наименование — Name")}
                                       << QStringLiteral("Товар: [dsCard.\"Name\"]");
    QTest::newRow("field inside brackets") << QStringLiteral("[SUM()]") << 5
                                           << QStringList{QStringLiteral("Данные"),
                                                          QStringLiteral("Товары карточки (dsCard)"),
                                                          QStringLiteral("Цена — Cena1")}
                                           << QStringLiteral("[SUM(dsCard.\"Cena1\")]");
    QTest::newRow("variable") << QStringLiteral("Лист ") << 5
                              << QStringList{QStringLiteral("Переменные отчёта"), QStringLiteral("Номер страницы — PAGE#")}
                              << QStringLiteral("Лист [PAGE#]");
}

void tst_ExpressionEditor::doubleClickInserts()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QStringList, path);
    QFETCH(QString, after);
    const DesignerSources sources = offered();
    ExpressionEditor editor(sources);
    editor.setText(before);
    QTextCursor at = editor.editor()->textCursor();
    at.setPosition(cursor);
    // textCursor() returns a copy, so the new position counts only once the copy is set back.
    editor.editor()->setTextCursor(at);
    editor.show();

    // Goes down the tree one caption at a time; a null parent stands for the top level. The first
    // child with the caption is taken, and a missing caption ends the test with its text.
    QTreeWidgetItem *item = nullptr;
    for (const QString &caption : path) {
        QTreeWidgetItem *parent = item;
        item = nullptr;
        const int count = parent ? parent->childCount() : editor.tree()->topLevelItemCount();
        for (int i = 0; i < count && !item; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : editor.tree()->topLevelItem(i);
            if (child->text(0) == caption)
                item = child;
        }
        QVERIFY2(item, qPrintable(caption));
        // An item under a collapsed parent has no rectangle on screen, so there would be nowhere
        // to click.
        if (item->parent())
            item->parent()->setExpanded(true);
    }
    editor.tree()->scrollToItem(item);
    // The rectangle is in the viewport's coordinates and must be taken after scrolling. The clicks
    // therefore go to the viewport, not to the tree widget.
    const QRect cell = editor.tree()->visualItemRect(item);
    // A view takes a double click only on the item that the first click pressed.
    QTest::mouseClick(editor.tree()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(editor.tree()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(editor.text(), after);
}

VELMAR_TEST_MAIN(tst_ExpressionEditor)
#include "tst_ExpressionEditor.moc"
