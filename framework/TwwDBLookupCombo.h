#pragma once

#include "DataAwareControl.h"
#include "DropDownLineEdit.h"
#include "LookupIndex.h"
#include "LookupListModel.h"
#include "NotInListHandler.h"

#include <QPointer>
#include <QVariant>

class Dataset;
class LookupDropDown;
class TextPictureValidator;

// The data-aware lookup combo: its field holds a key of the lookup dataset, and it
// shows that record's display field (the first column of its list). The user types a
// name or picks one from a drop-down list of one or more columns; leaving the combo
// with a name that is in the list hands that record's key to the field and makes it
// the lookup dataset's current record. A name that is in no row raises the not-in-list
// event; when its handler clears the accept flag, the combo drops the text and shows
// its field again.
//
// Options, all off at first: upper case; AllowClearKey (leaving the combo empty, or
// Ctrl+Del, clears the key; otherwise an emptied combo leaves the key alone);
// AutoDropDown (typing drops the list down); ShowMatchText (the typed beginning is
// completed with the first name that starts with it, the completed part selected).
class TwwDBLookupCombo : public DropDownLineEdit, public DataAwareControl
{
    Q_OBJECT

public:
    explicit TwwDBLookupCombo(QWidget *parent = nullptr);
    ~TwwDBLookupCombo() override;

    FieldDataLink *dataLink() const override { return link_; }
    // Hands the key of the name shown to the field (nothing for an unlisted name).
    void updateRecord() override;

    Dataset *lookupTable() const;
    void setLookupTable(Dataset *lookupTable);
    // The key field of the lookup dataset; "id" unless set.
    QString lookupField() const { return lookupField_; }
    void setLookupField(const QString &fieldName) { lookupField_ = fieldName; }

    // The drop-down columns; the first one's field is the one the combo shows.
    void addColumn(const QString &fieldName, int width = 10, const QString &title = QString());
    QList<LookupColumn> columns() const;
    void setColumns(const QList<LookupColumn> &columns);
    // The field of the first column ("Name" when none was given).
    QString displayField() const;

    int dropDownCount() const { return dropDownCount_; }
    void setDropDownCount(int rows) { dropDownCount_ = qMax(1, rows); }
    bool showTitles() const { return showTitles_; }
    void setShowTitles(bool show) { showTitles_ = show; }
    bool showLines() const { return showLines_; }
    void setShowLines(bool show) { showLines_ = show; }

    bool upperCase() const;
    void setUpperCase(bool upperCase);
    bool allowClearKey() const { return allowClearKey_; }
    void setAllowClearKey(bool allow) { allowClearKey_ = allow; }
    bool autoDropDown() const { return autoDropDown_; }
    void setAutoDropDown(bool autoDropDown) { autoDropDown_ = autoDropDown; }
    bool showMatchText() const { return showMatchText_; }
    void setShowMatchText(bool show) { showMatchText_ = show; }

    const NotInListHandler &onNotInList() const { return onNotInList_; }
    void setOnNotInList(const NotInListHandler &handler) { onNotInList_ = handler; }

    // The key of the name shown now (null for none or an unlisted name); for an
    // unbound combo, what the user chose.
    QVariant keyValue() const;
    void setKeyValue(const QVariant &key);

    void dropDown() override;
    void closeUp() override;
    bool isDroppedDown() const override;
    // The list, once it has been dropped down.
    LookupDropDown *dropDownList() const { return list_; }

signals:
    // The text changed, typed, chosen or set by the program.
    void changed();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField();
    void showKey(const QVariant &key);
    void onTextEdited(const QString &text);
    void completeMatch(const QString &typed);
    void highlight(int row);
    void choose(int row);
    void acceptRow(int row);
    void clearKey();
    void commitText();
    void raiseNotInList(const QString &typed);
    void moveLookupTable(int row);
    void lookupRowsChanged();

    int rowCount() const;
    QString textAt(int row) const;
    QVariant keyAt(int row) const;
    int rowOfKey(const QVariant &key) const;
    int rowOfText(const QString &text) const;
    int rowStartingWith(const QString &text) const;
    const LookupIndex &index() const;
    // The row of the name shown: the one picked from the list, else the first of that name.
    int rowOfShownText() const;

    FieldDataLink *link_;
    TextPictureValidator *validator_;
    LookupListModel *model_;
    LookupDropDown *list_ = nullptr;
    QString lookupField_ = QStringLiteral("id");
    mutable LookupIndex index_;
    int dropDownCount_ = 8;
    bool showTitles_ = false;
    bool showLines_ = false;
    bool allowClearKey_ = false;
    bool autoDropDown_ = false;
    bool showMatchText_ = false;
    NotInListHandler onNotInList_;

    QVariant key_;        // the key last shown or handed over
    int pickedRow_ = -1;  // a row picked from the list, not yet handed over
    QString typed_;       // what the user typed, without the completion
    bool inNotInList_ = false;
};
