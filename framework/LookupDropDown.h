#pragma once

#include <QTableView>

class LookupListModel;

// The drop-down list of a lookup combo: a pop-up grid of the lookup rows with
// optional titles and lines. It never takes the focus from the combo: keys that move
// in the list move in it, Enter or a click chooses, Esc closes, Tab chooses and goes
// on to the next control, and every other key goes on to the combo, so the user can
// keep typing while the list is down.
class LookupDropDown : public QTableView
{
    Q_OBJECT

public:
    LookupDropDown(LookupListModel *model, QWidget *combo);

    // Shows rows lines of the list under the combo (above it when there is no room).
    void showUnder(int rows, bool titles, bool lines);
    int currentRowIndex() const;
    void setCurrentRowIndex(int row);

signals:
    void highlighted(int row);
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitColumns();
    QSize sizeFor(int rows) const;
    void placeUnderCombo();

    QWidget *combo_;
};
