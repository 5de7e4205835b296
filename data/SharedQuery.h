#pragma once

#include <QList>
#include <QString>

// The long-lived queries of the shared data module DMSprav, by name. The module makes
// its queries from this one table, and the windows reach them through it, so a name
// that the module does not have cannot be written.
class SharedQuery
{
public:
    enum Name {
        qFiz,
        qStreetAll,
        qPredmet,
        qCard,
        qStreet,
        qGorod,
        qKem,
        qEdIzm,
        qDUcenka,
        qDVozvrat,
        qTovar,
        qTovarTek,
        qConst,
        qDProdano,
        qCardGrid,
        qAktUcenka,
        qProiz,
        qReferences,
        qAktUcenkaEdit,
    };

    // The component name of the query, e.g. "qCardGrid".
    static QString name(Name query);
    // Every query, in the order that the module makes them.
    static QList<Name> all();
};
