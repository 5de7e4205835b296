#pragma once

#include "CaptionGroupBox.h"
#include "DBNavigator.h"
#include "DataGrid.h"
#include "StatusPanelBar.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class DataSource;
class Dataset;
class Field;
class QBoxLayout;

// The list of the program: one dataset in a read-only grid with a command bar above it
// (or beside it) and a status bar below, inside a captioned group box. A host window
// configures an instance by data: the dataset of _ds, the record dialog's name in
// NameForm, the search dialog's in NameLocateForm, the column that search preselects in
// NameLocateField, the caption of gbMain, the grid's columns and titles, the status
// texts, which buttons show. It adds behaviour by binding its own handler to a button
// (_Navigator->setOnClick), to the data change (OnDataChange) or to a grid event
// (_g->On...); that handler calls the frame's own one first, which is public for this.
//
// The grid's layout file is named after the host window and the instance:
// <program folder>/<window's objectName>_<frame's objectName>.ini.
class TFrameM : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameM(QWidget *parent = nullptr);
    ~TFrameM() override;

    CaptionGroupBox *gbMain;
    QLabel *NameForm;        // component name of the record dialog
    QLabel *NameLocateForm;  // component name of the search dialog, "fLocate"
    QLabel *NameLocateField; // the field whose column search preselects; may be empty
    DataGrid *_g;
    DBNavigator *_Navigator;
    StatusPanelBar *_sb;
    DataSource *_ds;

    // The buttons of _Navigator, by their own names.
    QToolButton *_N, *_U, *_D, *_nbLocate, *_nbCloseOpen;
    QToolButton *wwNavButton4, *wwNavButton6, *wwNavButton7, *wwNavButton9, *wwNavButton10, *wwNavButton11;
    QToolButton *_nbFilter, *_Report, *_Edit, *_nbLock, *_nb1, *_nb2;
    QToolButton *_ID, *_UpdateID, *_Info;

    void setDataSet(Dataset *dataSet);
    Dataset *dataSet() const;
    // The command bar above the grid, or as a column on its left.
    void setBarOnLeft(bool onLeft);

    // Bound to _ds's data change: the frame's _dsDataChange until a host binds its own.
    std::function<void(Field *field)> OnDataChange;
    // A search by code that the host adds to the search dialog of this list (TfLocate's
    // CodeSearch); none unless a host binds one.
    std::function<bool(const QString &text)> OnLocateCode;

    // Puts a control of the host at the right end of the command bar above the grid.
    void addToBar(QWidget *control);

    // Handlers of the buttons (sender: the button, or the grid for a key).
    void _NClick(QObject *sender = nullptr);
    void _UClick(QObject *sender = nullptr);
    void _DClick(QObject *sender = nullptr);
    void _nbLocateClick(QObject *sender = nullptr);
    void _nbCloseOpenClick(QObject *sender = nullptr);
    void _nbFilterClick(QObject *sender = nullptr);
    void _ReportClick(QObject *sender = nullptr);
    void _EditClick(QObject *sender = nullptr);
    void _nbLockClick(QObject *sender = nullptr);
    // Reference transfer (_ID remembers the source, _UpdateID moves its references onto
    // the current record) and the dependent-data window fRefInfo (_Info).
    void _IDClick(QObject *sender = nullptr);
    void _UpdateIDClick(QObject *sender = nullptr);
    void _InfoClick(QObject *sender = nullptr);

    // Handlers of the grid, the group box and the data source.
    void _gKeyDown(int key, Qt::KeyboardModifiers shift);
    void _gEnter();
    void _gExit();
    void gbMainEnter();
    void gbMainExit();
    void _gUpdateFooter();
    void _gColumnMoved();
    void _gColWidthChanged();
    void _gRowChanged();
    void _dsDataChange(Field *field);

    // The current record in short, for confirmations: "\r***\r", then "title: value\r"
    // for each of the first five displayed columns, then "***\r". A "~" that breaks a
    // title in the grid is a space in this one-line text.
    QString RecordText() const;
    void CancelTransfer();

    // State of the frame.
    bool layoutLoaded() const { return LayoutLoaded; }
    QString tableName() const { return TableName; }
    bool transferMode() const { return TransferMode; }
    QString sourceId() const { return SourceId; }
    QString sourceText() const { return SourceText; }
    // Enters the transfer mode with a remembered source record: _UpdateID shows, the
    // grid turns red with white text, status panel 3 tells how to leave. CancelTransfer
    // leaves it.
    void StartTransfer(const QString &sourceId, const QString &sourceText);

    // The keys of the list's commands; the grid takes them before the window's shortcuts.
    static bool isCommandKey(int key, Qt::KeyboardModifiers modifiers);

private:
    void buildComponents();
    void bindHandlers();
    void followFocus(QWidget *now);
    static bool isUsable(const QToolButton *button);
    bool reportMissing(const QString &name) const;
    QString currentId() const;
    void deleteThroughDialog(Dataset *edited, Dataset *list);
    void loadReferenceButtons();
    void showSqlText();
    static void showMessage(const QString &text);
    static bool ask(const QString &caption, const QString &text);

    QBoxLayout *bodyLayout_ = nullptr;
    QBoxLayout *barRow_ = nullptr; // the bar and the host's controls, made by addToBar
    bool captionFocused_ = false;

    bool LayoutLoaded = false;
    QString TableName;
    bool TransferMode = false;
    QString SourceId;
    QString SourceText;
};
