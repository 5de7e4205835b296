#pragma once

#include "CardFilter.h"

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
// holds. While the switch is on every change of a criterion is applied at once; off,
// the criteria stay in the controls and the list is whole. The list is read again
// only when the selection's text has changed. The state shows in the window and in
// the card pane's status bar.
//
// Closing the window turns the switch off and keeps the criteria for the next showing.
class TfFilterCard : public QWidget
{
    Q_OBJECT

public:
    explicit TfFilterCard(QWidget *parent = nullptr);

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

private:
    void FormCreate();
    void FormClose();
    void createCardGroup();
    void createGoodsGroup();
    QWidget *createFoot();
    TwwDBSpinEdit *createSpinEdit(QWidget *parent, const char *name, int decimals, int chars);
    TwwDBDateTimePicker *createDatePicker(QWidget *parent, const char *name);
    TwwDBLookupCombo *createLookup(QWidget *parent, const char *name, const char *queryName, int rows);
    QCheckBox *createCheckBox(QWidget *parent, const char *name, const QString &caption);
    void connectCriteria();
    void showFilterState();
    void showStateLabel(bool on);
    static void clearControl(QWidget *control);
};
