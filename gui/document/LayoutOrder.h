#pragma once

#include <algorithm>
#include <type_traits>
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
    // Any list that holds its objects side by side (a vector, a PortList).
    template <class List>
    explicit InLayoutOrder(const List& objects)
        : _begin(objects.data())
        , _end(objects.data() + objects.size())
    {
        if (std::is_sorted(_begin, _end, by_name))
            return;
        _sorted.assign(_begin, _end);
        std::stable_sort(_sorted.begin(), _sorted.end(), by_name);
        _begin = _sorted.data();
        _end = _sorted.data() + _sorted.size();
    }
    InLayoutOrder(const InLayoutOrder&) = delete;
    InLayoutOrder& operator=(const InLayoutOrder&) = delete;

    Object* const* begin() const { return _begin; }
    Object* const* end() const { return _end; }

private:
    static bool by_name(const Object* a, const Object* b) { return a->name() < b->name(); }

    Object* const* _begin;
    Object* const* _end;
    std::vector<Object*> _sorted;
};

template <class List>
auto in_layout_order(const List& objects)
{
    return InLayoutOrder<std::remove_pointer_t<typename List::value_type>>(objects);
}
