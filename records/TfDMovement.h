#pragma once

#include "MovementCheck.h"
#include "SharedQuery.h"
#include "TFormM.h"

#include <optional>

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
// question ("Нет" the default: a stray Enter saves nothing). Edited movements are saved
// without questions.
//
// The stock the dialog read may be stale by the time of the save: another till may have
// sold the same article meanwhile. So the save checks again inside its write
// transaction, against the article's kept stock as it is at that moment (ArticleStock);
// a departure the user has not yet answered for that stock writes nothing, and its
// question is asked again with the stock as it is now on a line of its own.
//
// Money is kept to whole kopecks (Kopecks): the price and markdown typed into a
// movement are rounded to kopecks before they are checked and saved (the edits show two
// decimals, so what is saved is what the user sees), and CenaTek is rounded to kopecks
// where the database derives it. The questions themselves are MovementCheck's rules.
class TfDMovement : public TFormM
{
    Q_OBJECT

public:
    TwwDBDateTimePicker *DateZ;
    TwwDBSpinEdit *Kol;
    TwwDBEdit *Cena;

public slots:
    // Base showing; a new movement pre-filled; the date's text selected.
    void FormShow() override;
    // Money to kopecks; a new movement's questions; then the base save.
    void _bOKClick() override;

protected:
    TfDMovement(const QString &caption, SharedQuery::Name query, QWidget *parent);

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
    // Where a new movement departs from the stock, in the order of the questions.
    // Goods leaving the store: not more than the stock, at the current price.
    virtual QList<MovementCheck::Departure> departures(const MovementCheck::Stock &stock) const;
    // The control that a departure's question puts the focus on when the user says No.
    virtual QWidget *controlOf(MovementCheck::Departure departure) const;

    // Value for value from the current article into the movement; an empty value, or
    // no current article, empties the field.
    void copyFromArticle(const QString &articleField, const QString &movementField);
    void setToday(const QString &movementField);

    // The movement and the current article as the rules read them; an empty field,
    // or no current article, as 0.
    MovementCheck::Entry entry() const;
    MovementCheck::Stock stock() const;

    // A stock departure found at the save is the dialog's to explain: it asks again.
    bool explainedSaveFailure(std::exception_ptr failure) override;

private:
    // Departures the user answered Yes to, for the stock they were asked about.
    struct Answered
    {
        QList<MovementCheck::Departure> departures;
        MovementCheck::Stock stock;
    };
    // Thrown by the check at the save when the stock in store asks a new question.
    struct StockChanged
    {
    };

    // Asks each departure's question in turn, naming the stock now when it is given;
    // false once the user says No, with the focus on the departure's control.
    bool departuresConfirmed(const QList<MovementCheck::Departure> &departures,
                             const std::optional<MovementCheck::Stock> &now);
    // Inside the save's write transaction: the movement against the stock in store now.
    void checkStockAtSave();
    bool answeredFor(const QList<MovementCheck::Departure> &departures, const MovementCheck::Stock &stock) const;
    void keepMoneyToKopecks();
    // The value of a field of the current article, null when there is none.
    QVariant articleValue(const QString &fieldName) const;

    std::optional<Answered> answered_;
    std::optional<Answered> foundAtSave_;
    QGridLayout *columns_;
    int columnsUsed_ = 0;
    QWidget *lastField_ = nullptr;
};
