#pragma once

// Keyboard layouts are the desktop's business on this platform: these do nothing.
void SetRussianLayout();
void SetEnglishLayout();
