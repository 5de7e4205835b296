#pragma once

#include "TIniFile.h"

#include <QString>

#include <memory>

// The program-wide values: set by the entry and the start-up sequence, read
// everywhere, cleared when the process ends.

// The program's folder, without a trailing separator (the root keeps its "/").
inline QString AppDir;

// The database file chosen at start-up, as the selection dialog showed it.
inline QString DBPath;

// The settings file AppDir + "/Velmar.ini"; released when the main window closes.
inline std::unique_ptr<TIniFile> IniFile;

// The column by which the card list is sorted; "id" after start-up.
inline QString CardSortField;
