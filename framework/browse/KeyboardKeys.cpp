#include "KeyboardKeys.h"

#include <QHash>
#include <QString>

int KeyboardKeys::latinKey(int key)
{
    // The Russian ЙЦУКЕН layout over the Latin QWERTY one, letter keys only.
    static const QHash<int, int> keys = [] {
        const QString cyrillic = QStringLiteral("ЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ");
        const QString latin = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
        QHash<int, int> table;
        for (qsizetype i = 0; i < cyrillic.size(); ++i)
            table.insert(cyrillic[i].unicode(), latin[i].unicode());
        return table;
    }();
    return keys.value(key, key);
}
