#pragma once

#include "TfLocate.h"
#include "YearLookupCombo.h"

// Quick search over documents numbered within a year: a year chooser beside the column
// list limits the search to that year; with the year text emptied it searches all years.
// The years are those of the searched list's source, read at every opening.
class TfLocateDoc : public TfLocate
{
    Q_OBJECT

public:
    explicit TfLocateDoc(QWidget *parent = nullptr);

    YearLookupCombo *cbG;  // over qG; its text is the year searched in
    DataSource *dsG;
    Dataset *qG;

    void FormCreate();
    void eValueChange() override;
    void cbGCloseUp();

protected:
    void FormShow() override;

private:
    void attachConnection();

    QString chosenYear_; // the year before the drop-down opened
};
