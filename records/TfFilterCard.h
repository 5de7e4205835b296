#pragma once

#include "CardFilter.h"
#include "SharedQuery.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QPushButton;
class TRxSwitch;
class TwwDBDateTimePicker;
class TwwDBEdit;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// The card filter: a window beside the main one, always on top, that narrows the card
// list by card number, date, consignor, open or closed state, and by the goods a card
// holds. While the switch is on a tick is applied at once and typed text once the typing
// pauses (typingPause, 300 ms); off, the criteria stay in the controls and the list is
// whole. The list is read again
// only when the selection's text has changed. The state shows in the window and in
// the card pane's status bar.
//
// Closing the window turns the switch off and keeps the criteria for the next showing.
// The window first shows beside the card list, never over it, and then where the user
// left it, kept in the settings file.
class TfFilterCard : public QWidget
{
    Q_OBJECT

public:
    explicit TfFilterCard(QWidget *parent = nullptr);
    ~TfFilterCard() override;

    // Group "Учетная карточка".
    QGroupBox *gbCard;
    TwwDBSpinEdit *ID1;
    TwwDBSpinEdit *Id2;
    TwwDBDateTimePicker *DateZ1;
    TwwDBDateTimePicker *DateZ2;
    TwwDBLookupCombo *Fiz;
    QCheckBox *cbIsDateV;
    QCheckBox *IsDateV;
    // Group "Содержит товар".
    QGroupBox *gbTovar;
    TwwDBLookupCombo *Predmet;
    TwwDBEdit *Opis;
    TwwDBEdit *Art;
    TwwDBSpinEdit *CenaTek;
    QCheckBox *cbKolTek;
    QCheckBox *cbMax;
    // The foot.
    TRxSwitch *cbFilter;
    QLabel *lFilter;
    QPushButton *bClear;

    // The selection last applied to qCardGrid; empty while the list is whole.
    QString AppliedFilter;

    // The criteria as the controls hold them now.
    CardFilter::Criteria criteria() const;

    // Typed text is applied this long after the last key; the list is read once.
    QTimer typingPause;

    // Where a window of size goes beside the card list (list, in screen coordinates):
    // at its right, level with its top; below it when the screen has no room at the
    // right; moved inside the screen either way.
    static QPoint besideList(const QRect &list, const QSize &size, const QRect &screen);
    // The card list's rows as the screen shows them: the main window's card pane as far
    // as its columns reach; empty while the pane is not shown.
    static QRect cardListArea();

public slots:
    // Applies the filter and shows its state; bound to every criterion and the switch.
    void cbFilterOn();
    // Builds the selection (none while the switch is off) and reads the card list
    // with it, unless it is the one applied already.
    void ApplyCardFilter();
    // Turns the switch off and empties every criterion.
    void bClearClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void createCardGroup();
    void createGoodsGroup();
    QWidget *createFoot();
    TwwDBSpinEdit *createSpinEdit(QWidget *parent, const char *name, int decimals, int chars);
    TwwDBDateTimePicker *createDatePicker(QWidget *parent, const char *name);
    TwwDBLookupCombo *createLookup(QWidget *parent, const char *name, SharedQuery::Name query, int rows);
    QCheckBox *createCheckBox(QWidget *parent, const char *name, const QString &caption);
    void connectCriteria();
    void showFilterState();
    void showStateLabel(bool on);
    static void clearControl(QWidget *control);
    void placeBesideCardList();
    bool restorePlace();
    void keepPlace();

    bool placed_ = false;
};
