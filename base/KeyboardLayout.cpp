/*
 * Accepts requests to switch the layout and leaves the keyboard unchanged.
 */
#include "KeyboardLayout.h"

void SetRussianLayout() {}

void SetEnglishLayout() {}
