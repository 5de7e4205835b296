#pragma once

#include <QString>

#include <functional>

class DataSource;
class Field;
class FieldDataLink;
class QFocusEvent;
class QWidget;

// What every data-aware control of the program has: a data source and a field to show
// and to write back. A control shows its field on every data change and writes what
// the user typed when it loses the focus and again just before the record posts.
// Unbound (no data source) it is an ordinary input.
class DataAwareControl
{
public:
    virtual ~DataAwareControl();

    virtual FieldDataLink *dataLink() const = 0;
    // Hands a value the user changed to the field now; throws SqlError when it does
    // not fit the field.
    virtual void updateRecord() = 0;

    DataSource *dataSource() const;
    void setDataSource(DataSource *dataSource);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    // The bound field while its dataset is open, else null.
    Field *field() const;

    // The data-aware control that widget is, or null.
    static DataAwareControl *of(QWidget *widget);

    // Where the focus is going when a control is left. A record dialog marks its save
    // and cancel buttons: leaving for the save button writes back what fits and leaves
    // a value that does not fit to the save, which reports it once; leaving for the
    // cancel button writes nothing, as the cancel throws it all away.
    enum class Leaving { Elsewhere, ToSave, ToCancel };
    static void markSaveButton(QWidget *button);
    static void markCancelButton(QWidget *button);
    static Leaving leavingFor();

protected:
    // Whether losing the focus means the user left the control: not when another
    // window or a pop-up (the control's own drop-down) takes the focus for a while.
    static bool leavesControl(const QFocusEvent *event);
    // Writes back on leaving (commit, or updateRecord when empty); a value that does not
    // fit the field is reported and the focus goes back to the control, unless the focus
    // goes to a save or cancel button (see Leaving). Returns whether it was written.
    bool commitOnLeave(QWidget *control, const std::function<void()> &commit = {});
};
