#pragma once

#include "KeyboardLayout.h"
#include "ValueText.h"

#include <QString>

class QObject;

// Typing and colouring aids that every window of the program shares. The routines
// that act on every window reach the windows created at start-up and, in each, the
// controls it owns (not those of an embedded browse frame, which looks after its own).

// Focus colouring of the active window: the focused input aqua, the focused grid or
// list the tooltip colour, the focused button with a picture or check box blue text;
// every other control of those kinds back to its normal colour.
void ScreenActiveControlChange(QObject *sender = nullptr);
// Runs ScreenActiveControlChange on every focus change from now on.
void HookScreenActiveControlChange();

// Gives every date picker that has no display format of its own this one.
void SetDateDisplayFormat(const QString &format);

// AllowClearKey, AutoDropDown and ShowMatchText on for every lookup combo, then
// MarkInsertLookups.
void SetupLookupCombos();
void SetLookupAllowClearKey(bool allow);
void SetLookupAutoDropDown(bool autoDropDown);
void SetLookupShowMatchText(bool show);
// A flat drop-down button on every lookup combo that adds missing reference records
// (bound to the same routine as the template combo _lcInsert of FormM).
void MarkInsertLookups();
// Red text on every label whose caption ends in "*".
void MarkRequiredLabels();
