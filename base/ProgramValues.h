#pragma once

#include "ProgramFolders.h"
#include "TIniFile.h"

#include <QString>

#include <memory>

// The program-wide values: set by the entry and the start-up sequence, read
// everywhere, cleared when the process ends.

// Where the program's files are read and written: beside the executable (portable) or
// in the user's own folders (installed). Set by the entry.
inline ProgramFolders Folders;

// The database file chosen at start-up, as the selection dialog showed it.
inline QString DBPath;

// The settings file Folders.settingsFile(); released when the main window closes.
inline std::unique_ptr<TIniFile> IniFile;

// The column by which the card list is sorted; "id" after start-up.
inline QString CardSortField;
