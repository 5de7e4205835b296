#pragma once

#include "SharedQuery.h"
#include "TFormM.h"

class QFormLayout;
class QGroupBox;
class TDBCheckBox;
class TwwDBEdit;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// The constants: the names printed on documents, the defaults that new persons and
// new goods receive (a column table + "_" + field fills that field of every new row of
// that table), and whether the card list is recoloured after every change of goods.
// It edits the one row of qConst and never appends another; the commission percentage
// stays within 1 to 100.
class TfConst : public TFormM
{
    Q_OBJECT

public:
    explicit TfConst(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;            // "Комиссионер"
    TwwDBEdit *wwDBEdit1;            // Predpriyatie
    TwwDBEdit *wwDBEdit2;            // Buhgalter
    TwwDBEdit *wwDBEdit3;            // Tovaroved
    QGroupBox *GroupBox2;            // "Физическое лицо (адрес)"
    TwwDBLookupCombo *Gorod;         // Fiz_ID_Gorod
    QGroupBox *GroupBox3;            // "Товар"
    TwwDBLookupCombo *Proiz;         // Tovar_Id_Proiz
    TwwDBLookupCombo *EdIzm;         // Tovar_Id_EdIzm
    TwwDBSpinEdit *wwDBSpinEdit1;    // Tovar_Kol1
    TwwDBSpinEdit *wwDBSpinEdit2;    // Tovar_Procent, 1 to 100
    TDBCheckBox *DBCheckBox1;        // RefreshCard

    void FormShow() override;

private:
    QGroupBox *createGroup(const char *name, const QString &title);
    void createAgentGroup();
    void createPersonGroup();
    void createGoodsGroup();
    void alignFieldsOfGroups();
    TwwDBEdit *createEdit(QFormLayout *form, const char *name, const char *fieldName, const QString &caption);
    TwwDBLookupCombo *createLookup(QFormLayout *form, const char *name, const char *fieldName,
                                   SharedQuery::Name query, const QString &caption);
    TwwDBSpinEdit *createSpinEdit(QFormLayout *form, const char *name, const char *fieldName,
                                  const QString &caption);
};
