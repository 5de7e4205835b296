#pragma once

#include <QDialog>

#include <exception>
#include <QString>

class DataSource;
class Dataset;
class Field;
class QLabel;
class QPushButton;
class TwwDBLookupCombo;

// The base of every record dialog. A dialog is created once at start-up and opened
// modally, any number of times, through OpenRecord: to create a record, to edit the
// current record of its dataset, or to look at it. It edits the shared query that
// _ds names and leaves it browsing, on the saved record after a save.
//
// A derived dialog sets its caption, gives _ds its query, and places its data-aware
// controls on _p1 with labels whose buddies they are; a caption ending in "*" makes
// a field required. Its lookup combos that may add a missing reference record are
// bound to _lcInsertNotInList, those that refuse unlisted text to
// _lcNotAcceptNotInList. To add to showing or saving it overrides FormShow (calling
// the base first, then pre-filling new records) or _bOKClick (its own checks first and
// then the base, or the base first and then, if the dialog closes with OK, its own
// re-reads). Both are run by the buttons and keys, so Shift+Enter runs the override.
//
// Keys: Enter moves to the next field (not in a grid), Shift+Enter saves, Shift+Esc
// cancels, plain Esc does nothing. They are seen before the focused control.
class TFormM : public QDialog
{
    Q_OBJECT

public:
    explicit TFormM(QWidget *parent = nullptr);
    ~TFormM() override;

    // Opens the dialog modally: new (IsNew), editing (CanEdit) or read-only. In new
    // mode PresetValue, when not empty, goes into the field PresetField. Returns the id
    // of the record saved, as text, or empty when nothing was saved.
    QString OpenRecord(bool isNew, bool canEdit, const QString &presetValue = QString(),
                       const QString &presetField = QString());

    // The dataset that _ds names.
    Dataset *editedDataSet() const;
    // The caption as the dialog was designed, without a mode suffix; taken at the first
    // opening, so a derived dialog sets its caption in its constructor.
    QString designCaption() const;

    // Places a labelled control on _p1, one row of a form layout, the label's buddy
    // being the control; returns the label.
    QLabel *addField(const QString &caption, QWidget *control);

    QWidget *_p1;  // the field panel; disabled in read-only mode
    QWidget *_p2;  // the button panel at the bottom
    QPushButton *_bOK;
    QPushButton *_bCancel;
    DataSource *_ds;
    // Hidden templates carrying the two shared not-in-list handlers.
    TwwDBLookupCombo *_lcInsert;
    TwwDBLookupCombo *_lcNotAccept;

    // The state of one opening.
    bool IsNew = false;
    bool CanEdit = false;
    QString PresetValue;
    QString PresetField;
    QString SavedId;

public slots:
    // Showing: the caption with its mode suffix; a new record appended with the preset,
    // the defaults and a new id, or the current record put into editing; the focus on
    // the first field.
    virtual void FormShow();
    // Saving: the required fields, then post, re-read and position on the saved id,
    // closing with OK; a refused record keeps the dialog open.
    virtual void _bOKClick();
    virtual void _bCancelClick();
    // A refused save the dialog words itself (and true); otherwise the general
    // "Проверьте полноту…" message with the refusal follows (a fault of the store or
    // the link to it is shown in its own words, without it).
    virtual bool explainedSaveFailure(std::exception_ptr failure);
    virtual void FormClose();

    // Fills the fields of a new record from the constants row: the column
    // table + "_" + field, with "DATE", "NOW", "YEAR" and "MONTH" read as today.
    void ApplyDefaults();

    // Not-in-list handlers for lookup combos: create the missing reference record in
    // the dialog "f" + the combo's name, or refuse the text.
    void _lcInsertNotInList(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue, bool &accept);
    void _lcNotAcceptNotInList(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue,
                               bool &accept);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Key preview: true when the key was the dialog's.
    bool FormKeyPress(QKeyEvent *event);
    bool FormKeyDown(QKeyEvent *event);

private:
    void createPanels();
    // The save button's and Shift+Enter's entry: the typed values first, then _bOKClick.
    void saveClicked();
    bool controlsWrittenBack();
    QString fieldCaption(QWidget *control);
    QString saveFailureText(std::exception_ptr failure);
    QString labelOfColumn(const QString &column);
    void createTemplates();
    void assignNewId();
    void fitCaption();
    void focusFirstField();
    bool takesTabFocus(const QWidget *widget) const;
    bool requiredFieldsFilled();
    void saveRecord();
    void postRecord(Dataset *edited);
    bool takeNextFreeId(Dataset *edited);
    bool showsField(const Field *field);
    void cancelPendingChanges();
    static bool isDialogKey(const QKeyEvent *event);

    mutable QString designCaption_;
    mutable bool designCaptionTaken_ = false;
    qint64 generatedId_ = 0;
};
