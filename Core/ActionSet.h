#pragma once

#include "EvalAction.h"

#include <cstdint>
#include <vector>

// Which actions of one list have been queued, so that an equal action is
// dropped instead of queued twice. It stores positions in the list (which
// may grow and move while the set is in use) and compares the actions there.
// Clearing is constant-time, because the simulator clears it at every step.
//
// Equal actions name the same objects, so the positions are chained by a
// hash of the objects' addresses alone: a candidate is compared only with
// the actions of its chain, and the values are never hashed.
class ActionSet {
public:
    // True when an action equal to `candidate` is at a recorded position of
    // `list`; otherwise records `position`, where the caller puts the
    // candidate. Inline, as it runs for nearly every action.
    bool contains_or_add(const EvalAction& candidate, const std::vector<EvalAction>& list, std::size_t position)
    {
        if (!_has_room(position))
            _make_room(list, position);
        Head& head = _heads[_key(candidate) & (_heads.size() - 1)];
        std::uint32_t link = end;
        if (head.generation == _generation) {
            for (std::uint32_t p = head.position; p != end; p = _next[p])
                if (list[p] == candidate)
                    return true;
            link = head.position;
        }
        _next[position] = link;
        head = {_generation, static_cast<std::uint32_t>(position)};
        ++_count;
        return false;
    }
    // The common case of contains_or_add, without comparing or calling
    // anything: when no action equal to `candidate` can be recorded (none
    // with its objects' hash is) and there is room, records `position` and
    // returns true. Otherwise it records nothing and returns false, and
    // contains_or_add decides.
    bool add_if_first(const EvalAction& candidate, std::size_t position)
    {
        if (!_has_room(position))
            return false;
        Head& head = _heads[_key(candidate) & (_heads.size() - 1)];
        if (head.generation == _generation)
            return false;
        _next[position] = end;
        head = {_generation, static_cast<std::uint32_t>(position)};
        ++_count;
        return true;
    }
    void clear();

private:
    static constexpr std::uint32_t end = UINT32_MAX;

    // The first recorded position of a chain, valid in one generation.
    struct Head {
        std::uint32_t generation = 0;
        std::uint32_t position = 0;
    };

    static std::uint64_t _key(const EvalAction& action)
    {
        const std::uint64_t objects = reinterpret_cast<std::uintptr_t>(action.component)
                                    ^ reinterpret_cast<std::uintptr_t>(action.net)
                                    ^ reinterpret_cast<std::uintptr_t>(action.port) * 0x9e3779b97f4a7c15ull;
        return (objects * 0xff51afd7ed558ccdull) >> 32;
    }
    bool _has_room(std::size_t position) const { return _count != _limit && position < _next.size(); }
    void _make_room(const std::vector<EvalAction>& list, std::size_t position);
    void _grow(const std::vector<EvalAction>& list);

    std::vector<Head> _heads;
    // The next position of the same chain, by position.
    std::vector<std::uint32_t> _next;
    std::uint32_t _generation = 1;
    std::size_t _count = 0;
    // The count at which the heads are doubled: chains stay short.
    std::size_t _limit = 0;
};
