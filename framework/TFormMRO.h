#pragma once

#include "TFormM.h"

// The record dialog of data whose list and whose editing go through different
// datasets: the user browses the list that _dsRO names (qCardGrid), the dialog edits
// a one-record query over the table that _ds names (qCard: "Select *", "from Card",
// "Where Id=:Id"). Showing loads that record for the list's current Id; saving
// re-reads the list and puts it on the saved record. With both naming the same
// dataset it behaves as TFormM.
class TFormMRO : public TFormM
{
    Q_OBJECT

public:
    explicit TFormMRO(QWidget *parent = nullptr);

    DataSource *_dsRO;

    // The dataset that _dsRO names, or null.
    Dataset *listDataSet() const;

public slots:
    void FormShow() override;
    void _bOKClick() override;

private:
    bool listIsApart() const;
    void loadEditedRecord();
};
