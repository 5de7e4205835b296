#include "YearLookupCombo.h"

#include "LookupDropDown.h"

// The list exists from the first drop-down on; the combo hears its choice first.
void YearLookupCombo::dropDown()
{
    TwwDBLookupCombo::dropDown();
    if (!listWatched_ && dropDownList()) {
        connect(dropDownList(), &LookupDropDown::chosen, this, &YearLookupCombo::closedUp);
        listWatched_ = true;
    }
}
