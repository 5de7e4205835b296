#pragma once

#include "TFormM.h"

class QGridLayout;
class QLabel;
class TwwDBDateTimePicker;
class TwwDBEdit;
class TwwDBSpinEdit;

// The base of the three stock movement dialogs of the current article: a sale, a
// return and a markdown. Each edits its movement query of DMSprav, whose new row the
// data module ties to the current article of qTovarTek. A new movement is proposed
// from the article's current quantity KolTek, its current price CenaTek and today;
// saving a new movement first puts every departure from them to the user as a Yes/No
// question. Edited movements are saved without questions.
//
// Money is kept to whole kopecks: the price and markdown typed into a movement are
// rounded to kopecks before they are checked and saved (the edits show two decimals,
// so what is saved is what the user sees), and CenaTek is rounded to kopecks where the
// database derives it. Prices are then compared exactly, as whole kopecks: 100,03
// typed equals 100,10 marked down by 0,05 and 0,02.
class TfDMovement : public TFormM
{
    Q_OBJECT

public:
    TwwDBDateTimePicker *DateZ;
    TwwDBSpinEdit *Kol;
    TwwDBEdit *Cena;

    // Whole kopecks of an amount in roubles, half a kopeck away from zero.
    static qint64 kopecks(double roubles);

public slots:
    // Base showing; a new movement pre-filled; the date's text selected.
    void FormShow() override;
    // Money to kopecks; a new movement's questions; then the base save.
    void _bOKClick() override;

protected:
    // The questions of a new movement.
    inline static const QString wrongQuantity = QStringLiteral("Неправильно введено количество!\nСохранить?");
    inline static const QString wrongPrice = QStringLiteral("Неправильно введена цена!\nСохранить?");
    inline static const QString wrongMarkdown = QStringLiteral("Неправильно введена сумма уценки!\nСохранить?");

    TfDMovement(const QString &caption, const QString &queryName, QWidget *parent);

    // The controls stand side by side, each under its label (a label of fewer lines
    // starts with line breaks, so that the controls line up), and take the focus in
    // that order. beside goes to the right of control and is not tabbed to.
    QLabel *addColumn(const QString &caption, QWidget *control, QWidget *beside = nullptr);
    TwwDBSpinEdit *makeCountEdit(const QString &name, const QString &fieldName);
    TwwDBEdit *makeMoneyEdit(const QString &name, const QString &fieldName);

    // A new movement's values from the current article, in the dialog's own order. Goods
    // leaving the store (a sale, a return) take Kol := KolTek, then Cena := CenaTek,
    // then DateZ := today.
    virtual void prefillNew();
    // The questions of a new movement, in their order; false once the user says No.
    // Goods leaving the store: not more than the stock, at the current price.
    virtual bool entriesConfirmed();

    // Value for value from the current article into the movement; an empty value, or
    // no current article, empties the field.
    void copyFromArticle(const QString &articleField, const QString &movementField);
    void setToday(const QString &movementField);

    // The values as the questions read them: whole numbers, money as kopecks, an
    // empty field as 0.
    int movementInteger(const QString &fieldName) const;
    qint64 movementKopecks(const QString &fieldName) const;
    int articleInteger(const QString &fieldName) const;
    qint64 articleKopecks(const QString &fieldName) const;

    // Asks message when the entry departs from the stock; No puts the focus on control
    // and gives false.
    bool confirmed(bool departs, const QString &message, QWidget *control);

private:
    void keepMoneyToKopecks();
    // The value of a field of the current article, null when there is none.
    QVariant articleValue(const QString &fieldName) const;

    QGridLayout *columns_;
    int columnsUsed_ = 0;
    QWidget *lastField_ = nullptr;
};
