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
    bool contains_or_add(const EvalAction& candidate, const std::vector<EvalAction>& list, std::size_t position);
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
