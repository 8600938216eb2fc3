#pragma once

#include <algorithm>
#include <vector>

// The order in which a layout lists its records: by the names of their
// objects. The circuit file groups ports and parts as its writer likes, so a
// circuit read back from its file holds them in another order than the one it
// was built in; a layout listed in the circuit's order would change with
// every save and reopening although nothing changed. Records are matched by
// name when read, so their order means nothing else.
template <class Object>
std::vector<Object*> in_layout_order(const std::vector<Object*>& objects)
{
    std::vector<Object*> ordered(objects);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Object* a, const Object* b) { return a->name() < b->name(); });
    return ordered;
}
