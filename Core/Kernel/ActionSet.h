#pragma once

#include "Kernel/ActionList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Which actions of one list have been queued, so that an equal action is
// dropped instead of queued twice. It works on positions in the list (which
// may grow and move while the set is in use) and compares the actions there.
// Clearing is constant-time, because the simulator clears it at every step.
//
// Equal actions name the same objects, so a candidate is compared only with
// actions whose objects' addresses hash alike; the values are never hashed.
// Most lists hold a few dozen actions, each offered once: for the first
// positions of the list a filter of hash bits proves that nearly every
// candidate is new without recording anything, and the rare candidate it
// does not clear is compared with the earlier positions one by one. From
// `few` on, positions are chained by hash.
//
// Every position of the list before the candidate's holds an action offered
// since the last clear, a cancelled one (equal to no candidate), or one that
// repeats an action offered.
class ActionSet {
public:
    static constexpr std::size_t few = 32;

    // True when an action equal to `candidate` is at an earlier position of
    // `list`; otherwise records `position`, where the caller puts the
    // candidate. Inline whatever the profile-guided build's training says,
    // as it runs for nearly every action of a long step.
    [[gnu::always_inline]] bool contains_or_add(const EvalAction& candidate, const ActionList& list,
                                                std::size_t position)
    {
        const std::uint64_t key = _key(candidate);
        if (position < few)
            return _filter_catches(key) && _contains_before(candidate, list, position);
        return _contains_or_add_chained(key, candidate, list, position);
    }
    // The common case of contains_or_add, without comparing or calling
    // anything: when it can prove that no earlier action equals `candidate`,
    // records `position` and returns true. Otherwise it records nothing and
    // returns false, and contains_or_add decides.
    bool add_if_first(const EvalAction& candidate, std::size_t position)
    {
        const std::uint64_t key = _key(candidate);
        if (position < few) {
            std::uint64_t& word = _filter[key / 64 % _filter.size()];
            const std::uint64_t bit = std::uint64_t{1} << (key % 64);
            if (word & bit)
                return false;
            word |= bit;
            return true;
        }
        if (!_chained || !_has_room(position))
            return false;
        Head& head = _heads[key & (_heads.size() - 1)];
        if (head.generation == _generation)
            return false;
        _next[position] = end;
        head = {_generation, static_cast<std::uint32_t>(position)};
        ++_count;
        return true;
    }
    void clear()
    {
        _filter = {};
        if (_chained)
            _clear_chains();
    }
    // The first broken invariant of the filter and the chains, for `list`
    // whose first `offered` positions were offered since the last clear;
    // empty when all hold. It walks every chain: for tests, never for a run.
    std::string check(const ActionList& list, std::size_t offered) const;

private:
    static constexpr std::uint32_t end = UINT32_MAX;

    // The first recorded position of a chain, valid in one generation.
    struct Head {
        std::uint32_t generation = 0;
        std::uint32_t position = 0;
    };

    static std::uint64_t _key(const EvalAction& action)
    {
        // The port's address is turned so that its low bits land where the
        // other object's high bits are.
        const std::uint64_t object = reinterpret_cast<std::uintptr_t>(action.object());
        const std::uint64_t port = reinterpret_cast<std::uintptr_t>(action.port());
        const std::uint64_t objects = object ^ (port >> 4 | port << 60);
        return (objects * 0x9e3779b97f4a7c15ull) >> 32;
    }
    // Marks the key's bit of the filter; true when it was already marked.
    bool _filter_catches(std::uint64_t key)
    {
        std::uint64_t& word = _filter[key / 64 % _filter.size()];
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        const bool marked = (word & bit) != 0;
        word |= bit;
        return marked;
    }
    static bool _contains_before(const EvalAction& candidate, const ActionList& list,
                                 std::size_t position);
    bool _contains_or_add_chained(std::uint64_t key, const EvalAction& candidate, const ActionList& list,
                                  std::size_t position);
    bool _has_room(std::size_t position) const { return _count != _limit && position < _next.size(); }
    // Chains the positions before `few`, which the filter stood for.
    void _chain_first(const ActionList& list);
    void _grow(const ActionList& list);
    void _clear_chains();

    // Hash bits of the candidates at positions before `few`.
    std::array<std::uint64_t, 8> _filter{};
    // Whether positions are chained since the last clear.
    bool _chained = false;
    std::vector<Head> _heads;
    // The next position of the same chain, by position.
    std::vector<std::uint32_t> _next;
    std::uint32_t _generation = 1;
    std::size_t _count = 0;
    // The count at which the heads are doubled: chains stay short.
    std::size_t _limit = 0;
};
