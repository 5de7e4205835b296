#pragma once

// Key codes as the program's commands know them. With the Russian layout active a
// letter key reports its Cyrillic letter; the commands (Ctrl+Q, Ctrl+P, Ctrl+F) mean
// the key itself, so a Cyrillic letter is read as the Latin letter on the same key.
class KeyboardKeys
{
public:
    static int latinKey(int key);
};
