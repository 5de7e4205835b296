#pragma once

#include "TwwDBLookupCombo.h"

// The year chooser of document search: a lookup combo that tells when its drop-down
// list has closed on a choice.
class YearLookupCombo : public TwwDBLookupCombo
{
    Q_OBJECT

public:
    using TwwDBLookupCombo::TwwDBLookupCombo;

    void dropDown() override;
    // The year shown (typed or chosen), under the name a combo box gives it.
    QString currentText() const { return text(); }

signals:
    // A row of the list was chosen and the list closed; the text shows the choice.
    void closedUp();

private:
    bool listWatched_ = false;
};
