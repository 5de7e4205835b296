#pragma once

#include <QDialog>

class DataGrid;
class DataSource;
class Dataset;
class Field;
class MarkdownActReport;
class QSplitter;
class TFrameM;

// The markdown acts: above, the list of acts (numbered within their year, searched
// within a year); below, the markdown rows of the current act, which are the markdowns
// made on the act's date. The lower list follows every move in the upper one.
class TfAktUcenkaList : public QDialog
{
    Q_OBJECT

public:
    explicit TfAktUcenkaList(QWidget *parent = nullptr);

    QSplitter *Splitter1;
    TFrameM *FrameM1;
    DataGrid *wwDBGrid1;
    DataSource *dsAktUcenka;
    // "Select *" / "From rAktUcenka", for the date pDate.
    Dataset *spAktUcenka;
    // The markdown act's workbook, filled from spAktUcenka.
    MarkdownActReport *rAktUcenka;

    void FrameM1_dsDataChange(Field *field);
    void FrameM1_ReportClick(QObject *sender);
    void FrameM1_EditClick(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows of the act now current, read again from the database.
    void readActRows();
    void createUpperPane();
    void createLowerPane();
    QVariant currentActDate() const;
};
