#pragma once

#include "TFormMRO.h"

#include <QDateTime>

class DocYearNumbers;
class EnterExitDatePicker;
class QGroupBox;
class TwwDBSpinEdit;

// The record dialog of a document numbered anew every calendar year: № 1, 2, ... of
// 2004, then № 1 of 2005. It edits a row with Nom and DateZ; the list it sits beside
// names on its From line (the second SQL line) a source with ID, G (the year of DateZ),
// Nom and DateZ, where it reads the numbers already taken.
//
// A new document gets today's date and the next free number of this year. When the
// user moves a new document's date and its number is no longer the next free one of
// the new date's year, the dialog offers that one. A number that another document of
// the same year already has is never saved.
//
// A derived dialog only sets its caption and names the edited and the list datasets.
class TFormMRODocY : public TFormMRO
{
    Q_OBJECT

public:
    explicit TFormMRODocY(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    TwwDBSpinEdit *Nom;
    EnterExitDatePicker *DateZ;

    // The highest Nom of the year of the edited row's DateZ, plus one.
    int NextDocNumber();

public slots:
    void FormShow() override;
    void _bOKClick() override;
    bool explainedSaveFailure(std::exception_ptr failure) override;
    void DateZEnter();
    void DateZExit();

private:
    void createControls();
    void dateLeft(Qt::FocusReason reason);
    void settleDeferredDateExit();
    bool numberAndDateGiven();
    bool numberFreeInYear();
    void showNumberTaken();
    int documentYear() const;
    QString listSource() const;
    DocYearNumbers numbers() const;
    void showProblem(const QString &text, QWidget *control);

    // The date was left by a press on "Сохранить": its question waits for the click.
    bool dateExitDeferred_ = false;
};

// The date a year-numbered dialog's date picker showed when the user last entered it
// in a new document; shared by every such dialog while the program runs.
inline QDateTime DateOnEnter;
