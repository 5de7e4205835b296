#pragma once

#include "TxlReport.h"

// rAktUcenka: the markdown act of the current act of the markdown-act list. Its rows
// (the dataset shown below the list, "Select *" / "From rAktUcenka" for the act's date)
// fill the template's named range "Range1" as "q"; the act itself comes as
// "qAktUcenka", the constants as "qConst". No parameter is set.
class MarkdownActReport : public TxlReport
{
    Q_OBJECT

public:
    MarkdownActReport(Dataset *rows, QObject *parent = nullptr);

    // The list's print command; returns the workbook written.
    QString FrameM1_ReportClick();
    // The list's template command.
    void FrameM1_EditClick();

private:
    Dataset *rows_;
};
