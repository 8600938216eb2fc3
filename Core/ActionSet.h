#pragma once

#include "EvalAction.h"

#include <cstdint>
#include <vector>

// Which actions of one list have been queued, so that an equal action is
// dropped instead of queued twice. It stores positions in the list (which
// may grow and move while the set is in use) and compares the actions there.
// Clearing is constant-time, because the simulator clears it at every step.
class ActionSet {
public:
    // True when an action equal to `candidate` is at a recorded position of
    // `list`; otherwise records `position`, where the caller puts the candidate.
    // Inline, as it runs for nearly every action.
    bool contains_or_add(const EvalAction& candidate, const std::vector<EvalAction>& list, std::size_t position)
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
    void clear();

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t position = 0;
        std::uint32_t generation = 0;
    };

    void _grow();
    void _place(std::uint64_t hash, std::uint32_t position);

    std::vector<Slot> _slots;
    std::uint32_t _generation = 1;
    std::size_t _count = 0;
};
