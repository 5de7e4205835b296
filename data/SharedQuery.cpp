/*
 * Turns each query's enum value into its component name through one array, with the value as
 * index: qStreetAll is 1 and gives "qStreetAll". all() walks the same array, so it follows the
 * enum's order.
 */
#include "SharedQuery.h"

#include <array>

namespace {

// In the order of SharedQuery::Name.
constexpr std::array<const char *, SharedQuery::qAktUcenkaEdit + 1> names{
    "qFiz",      "qStreetAll", "qPredmet",  "qCard",     "qStreet",   "qGorod",     "qKem",
    "qEdIzm",    "qDUcenka",   "qDVozvrat", "qTovar",    "qTovarTek", "qConst",     "qDProdano",
    "qCardGrid", "qAktUcenka", "qProiz",    "qReferences", "qAktUcenkaEdit",
};

} // namespace

QString SharedQuery::name(Name query)
{
    return QLatin1String(names.at(std::size_t(query)));
}

QList<SharedQuery::Name> SharedQuery::all()
{
    QList<Name> queries;
    for (std::size_t query = 0; query < names.size(); ++query)
        queries << Name(query);
    return queries;
}
