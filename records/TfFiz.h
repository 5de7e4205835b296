#pragma once

#include "SharedQuery.h"
#include "TFormM.h"

class QGridLayout;
class QGroupBox;
class QToolButton;
class TwwDBDateTimePicker;
class TwwDBEdit;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// A natural person, a consignor: name, date of birth, passport and address, edited
// through qFiz. The street list is always the streets of the person's city: showing
// the dialog makes that city current in qGorod and re-reads qStreet, and a city chosen
// later in the city combo moves qGorod, which re-reads its streets. Missing cities,
// streets and authorities are added through their own dialogs; a new street belongs to
// the current city. The passport series is typed in the Latin layout.
class TfFiz : public TFormM
{
    Q_OBJECT

public:
    explicit TfFiz(QWidget *parent = nullptr);

    TwwDBEdit *wwDBEdit1;          // Name
    TwwDBDateTimePicker *DR;
    QGroupBox *GroupBox1;          // "Паспорт"
    TwwDBEdit *wwDBEdit2;          // Pasp_S
    TwwDBEdit *wwDBEdit3;          // Pasp_N, six digits
    TwwDBDateTimePicker *Kogda;
    TwwDBLookupCombo *Kem;
    QGroupBox *GroupBox2;          // "Адрес"
    TwwDBLookupCombo *Gorod;
    TwwDBLookupCombo *Street;
    QToolButton *SpeedButton1;     // "...": the cities and streets
    TwwDBEdit *wwDBEdit4;          // Dom
    TwwDBSpinEdit *wwDBSpinEdit2;  // Kv

    void FormShow() override;
    void wwDBEdit2Enter();
    void wwDBEdit2Exit();
    void SpeedButton1Click();

private:
    void createPersonFields(QGridLayout *grid);
    void createPassportGroup(QGridLayout *grid);
    void createAddressGroup(QGridLayout *grid);
    void alignGroupLabels();
    TwwDBEdit *createEdit(QWidget *parent, const char *name, const char *fieldName, int chars);
    TwwDBDateTimePicker *createDatePicker(QWidget *parent, const char *name);
    TwwDBLookupCombo *createLookup(QWidget *parent, const char *name, const char *fieldName,
                                   SharedQuery::Name query, int chars);
    void followSeriesFocus(QWidget *old, QWidget *now);
    void alignAddressLists();
};
