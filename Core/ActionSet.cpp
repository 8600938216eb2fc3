#include "ActionSet.h"

void ActionSet::_place(std::uint64_t hash, std::uint32_t position)
{
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = hash & mask;
    while (_slots[i].generation == _generation)
        i = (i + 1) & mask;
    _slots[i] = {hash, position, _generation};
}

void ActionSet::_grow()
{
    std::vector<Slot> old;
    old.swap(_slots);
    _slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    const std::uint32_t old_generation = _generation;
    _generation = 1;
    for (const Slot& slot : old)
        if (slot.generation == old_generation)
            _place(slot.hash, slot.position);
}

void ActionSet::clear()
{
    _count = 0;
    if (++_generation == 0) {
        // After four billion clears the stamps wrap; start afresh.
        for (Slot& slot : _slots)
            slot.generation = 0;
        _generation = 1;
    }
}
