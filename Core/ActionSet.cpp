#include "ActionSet.h"

bool ActionSet::contains_or_add(const EvalAction& candidate, const std::vector<EvalAction>& list,
                                std::size_t position)
{
    if ((_count + 1) * 2 > _slots.size())
        _grow();
    const std::uint64_t hash = candidate.hash();
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const Slot& slot = _slots[i];
        if (slot.generation != _generation)
            break;
        if (slot.hash == hash && list[slot.position] == candidate)
            return true;
    }
    // The probe ended on the free slot where the candidate belongs.
    _slots[i] = {hash, static_cast<std::uint32_t>(position), _generation};
    ++_count;
    return false;
}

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
