#pragma once

#include <algorithm>
#include <vector>

// The order in which a layout lists the records of parts and ports: by the
// names of their objects. The circuit file groups ports and parts as its
// writer likes, so a circuit read back from its file holds them in another
// order than the one it was built in; a layout listed in the circuit's order
// would change with every save and reopening although nothing changed.
// Records are matched by name when read, so their order means nothing else.
// Nets keep the circuit's order, which the circuit file keeps as well.
//
// A list already in that order is walked as it is; only another one is
// copied and sorted, so a part whose ports are in name order costs nothing.
template <class Object>
class InLayoutOrder {
public:
    explicit InLayoutOrder(const std::vector<Object*>& objects) : _objects(&objects)
    {
        if (std::is_sorted(objects.begin(), objects.end(), by_name))
            return;
        _sorted = objects;
        std::stable_sort(_sorted.begin(), _sorted.end(), by_name);
        _objects = &_sorted;
    }
    InLayoutOrder(const InLayoutOrder&) = delete;
    InLayoutOrder& operator=(const InLayoutOrder&) = delete;

    auto begin() const { return _objects->begin(); }
    auto end() const { return _objects->end(); }

private:
    static bool by_name(const Object* a, const Object* b) { return a->name() < b->name(); }

    const std::vector<Object*>* _objects;
    std::vector<Object*> _sorted;
};

template <class Object>
InLayoutOrder<Object> in_layout_order(const std::vector<Object*>& objects)
{
    return InLayoutOrder<Object>(objects);
}
