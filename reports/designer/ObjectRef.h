#pragma once

#include <QList>

// An object of a template by its place: the band's index in print order and the
// object's index within the band, which is also its drawing order (the last on top).
struct ObjectRef
{
    int band = -1;
    int index = -1;

    bool operator==(const ObjectRef &) const = default;
    auto operator<=>(const ObjectRef &) const = default;
};

using ObjectRefs = QList<ObjectRef>;
