#pragma once

#include <QDate>
#include <QDialog>
#include <QStyle>

class Dataset;
class Parameter;
class QFrame;
class QProgressBar;
class QPushButton;
class TwwDBDateTimePicker;
class TxlReport;

// The base of the period report dialogs: the panel of the period (_p1, filled by the
// derived dialog), the strip of the report's progress (pb1) and the buttons "Отчет",
// "Шаблон" and "Закрыть" (_p2), and the workbook report _r. Enter moves to the next
// control, whichever control has the focus.
class TfReport : public QDialog
{
    Q_OBJECT

public:
    explicit TfReport(QWidget *parent = nullptr);

    QFrame *_p1;
    QFrame *_p2;
    QPushButton *_bReport;
    QPushButton *_bEdit;
    QPushButton *_bClose;
    QProgressBar *pb1;
    TxlReport *_r;

    void _bEditClick();
    void _bCloseClick();
    void _rProgress(TxlReport *report, int position, int maximum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // True when the key was Enter and the focus moved on.
    bool FormKeyPress(QKeyEvent *event);

    // Steps 1 to 6 of every period report on the dialog's own query: the period as day
    // numbers to the query, as dates to the workbook. Returns the workbook written.
    QString buildReport(Dataset *query, const QDate &first, const QDate &last);
    // The group "Период" on _p1: two date pickers with "-" between them, both on today.
    void createPeriod(TwwDBDateTimePicker *&first, TwwDBDateTimePicker *&last);
    // The derived dialog's query runs on the program's one connection.
    static Dataset *createQuery(QObject *owner, const char *name, const QStringList &sql);

private:
    static Parameter *periodParam(Dataset *query, const QString &name);
    void createControls();
    QPushButton *createButton(const char *name, const QString &caption, QStyle::StandardPixmap picture);
};
