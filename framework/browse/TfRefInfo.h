#pragma once

#include <QDialog>
#include <QString>

class CaptionGroupBox;
class DBNavigator;
class DataGrid;
class DataSource;
class Dataset;
class QPushButton;
class StatusPanelBar;

// The dependent-data window: the rows that refer to one master record, one dependent
// table at a time, in the order of the rows of qReferences as the list has filtered it.
// Next and Back step through the tables. A table's columns come from its layout file in
// the program's refIni folder when there is one, else every column shows.
class TfRefInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfRefInfo(QWidget *parent = nullptr);

    QWidget *p1;
    QPushButton *bNext;
    QPushButton *bPrior;
    QPushButton *bClose;
    CaptionGroupBox *gb1;
    DBNavigator *wwDBNavigator1;
    DataGrid *g1;
    StatusPanelBar *sb1;
    DataSource *ds1;
    Dataset *q1;

    // The id of the master record whose dependents show; set before showing.
    QString MasterId;
    int DetailNo = 1;
    int DetailCount = 0;

    void bNextClick();
    void bPriorClick();
    void bCloseClick();
    // Lists the dependent rows of the current row of qReferences.
    void ShowDetail();

    // refIni/<Detail>_<Id_Master>.ini among the installed files.
    static QString layoutFileName(const QString &detail, const QString &idMaster);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildComponents();
    void FormCreate();
    void FormShow();
    void showPosition();
    void applyLayout(const QString &detail, const QString &idMaster, bool namesChecked);
    void readRows(const QString &rowSource, const QString &idMaster, bool namesChecked);
};
