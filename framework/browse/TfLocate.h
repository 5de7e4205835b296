#pragma once

#include "DataSource.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class DataGrid;
class Dataset;
class Field;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Quick search over a list: the user picks one of the list's columns and types; at
// every keystroke the list moves to the first record whose value begins with the text,
// whatever the letter case, and the text box turns lime (found) or aqua (not found).
// Enter in the text box, Shift+Esc or a click outside the dialog closes it, leaving the
// list where the search put it. The dialog does not block the list; closing only hides
// it, and every opening builds it anew. It belongs to the window of the list it searches
// (a modal list included), above it, and hides with it.
class TfLocate : public QDialog
{
    Q_OBJECT

public:
    explicit TfLocate(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *cbField;  // the searchable columns; each entry carries its field's name
    QLabel *Label2;
    QLineEdit *eValue;
    // The data source of the list being searched (the grid's own).
    QPointer<DataSource> _DataSource;

    // A search the list's host adds to the column search: given the typed text, it puts
    // the list on the record that the text names as a code (a barcode) and says whether
    // it did. It is tried first; text that names nothing goes to the column search.
    using CodeSearch = std::function<bool(const QString &text)>;

    // Opens the dialog over a grid, titled after the list, with the column of field
    // fieldName chosen when it is offered, and the host's search by code when given.
    void ShowLocate(const QString &title, DataGrid *grid, const QString &fieldName,
                    const CodeSearch &codeSearch = CodeSearch());

    // The field of the chosen column, or null.
    Field *selectedField() const;
    Dataset *searchedDataSet() const;

    static const QColor foundColor;    // lime
    static const QColor notFoundColor; // aqua

    // Handlers.
    virtual void eValueChange();
    void eValueEnter();
    void eValueExit();
    void cbFieldChange();

protected:
    // Runs when the dialog has just been shown by ShowLocate.
    virtual void FormShow() {}
    // Keys reach the dialog before the control that has the focus.
    void previewKeysOf(QWidget *control);
    // Moves the list to the first record that matches and colours the text box.
    void searchFor(const QString &fieldNames, const QVariant &values);
    void showMessage(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QGridLayout *grid_;

private:
    bool previewKey(QObject *watched, QKeyEvent *event);
    void fillFields(DataGrid *grid, const QString &fieldName);
    void paintText(const QColor &color);
    void stayWith(QWidget *window);

    bool filling_ = false;
    bool entered_ = false;
    bool showingMessage_ = false;
    QPointer<QWidget> host_;
    CodeSearch codeSearch_;
};
