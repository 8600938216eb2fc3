/*
 * Finds whether an equal action stands earlier in the list, by plain comparison for the first
 * positions and by hash chains after them. A chain starts at a head picked by the low bits of the
 * key and runs through _next, which is indexed by list position. The first offer past the filtered
 * positions chains those too, and the heads double when the count reaches the limit. A head counts
 * only while its stamp equals the current generation, which lets a clear void the heads by an
 * increment.
 */
#include "Kernel/ActionSet.h"

#include <bit>

bool ActionSet::_contains_before(const EvalAction& candidate, const ActionList& list,
                                 std::size_t position)
{
    for (std::size_t p = 0; p < position; ++p)
        if (list[p] == candidate)
            return true;
    return false;
}

// Chaining the first positions and growing both come before the head is looked up, because _grow
// replaces _heads and would leave the reference dangling. A repeat returns before its position is
// linked or counted.
bool ActionSet::_contains_or_add_chained(std::uint64_t key, const EvalAction& candidate,
                                         const ActionList& list, std::size_t position)
{
    if (!_chained)
        _chain_first(list);
    if (_count == _limit)
        _grow(list);
    // At least doubles: with 64 entries, position 64 gives 128, while position 200 gives 201.
    if (position >= _next.size())
        _next.resize(position + 1 > 2 * _next.size() ? position + 1 : 2 * _next.size());
    Head& head = _heads[key & (_heads.size() - 1)];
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

void ActionSet::_chain_first(const ActionList& list)
{
    // Cancelled actions and repeats among them are chained as well: they
    // equal no candidate that the action they repeat would not.
    _chained = true;
    if (_next.size() < few)
        _next.resize(few);
    // Starting from no heads, this grows at counts 0, 8 and 16, to 16, 32 and 64 heads, and ends
    // with 32 positions at a limit of 32, so the offer that follows grows once more.
    for (std::uint32_t p = 0; p < few; ++p) {
        if (_count == _limit)
            _grow(list);
        Head& head = _heads[_key(list[p]) & (_heads.size() - 1)];
        _next[p] = head.generation == _generation ? head.position : end;
        head = {_generation, p};
        ++_count;
    }
}

void ActionSet::_grow(const ActionList& list)
{
    // The positions are gathered before relinking, since relinking overwrites _next and the assign
    // discards the old heads. _count stays as it is: the same positions are chained again.
    std::vector<std::uint32_t> positions;
    positions.reserve(_count);
    for (const Head& head : _heads)
        if (head.generation == _generation)
            for (std::uint32_t p = head.position; p != end; p = _next[p])
                positions.push_back(p);
    _heads.assign(_heads.empty() ? 16 : _heads.size() * 2, Head{});
    _limit = _heads.size() / 2;
    // Fresh heads carry stamp 0, so restarting at 1 leaves them all unused.
    _generation = 1;
    const std::size_t mask = _heads.size() - 1;
    for (std::uint32_t p : positions) {
        Head& head = _heads[_key(list[p]) & mask];
        _next[p] = head.generation == _generation ? head.position : end;
        head = {_generation, p};
    }
}

void ActionSet::_clear_chains()
{
    _chained = false;
    _count = 0;
    if (++_generation == 0) {
        // After four billion clears the stamps wrap; start afresh.
        for (Head& head : _heads)
            head.generation = 0;
        _generation = 1;
    }
}

std::string ActionSet::check(const ActionList& list, std::size_t offered) const
{
    if (offered > list.size())
        return "more positions offered than the list holds";
    if (!_heads.empty() && (_heads.size() < 16 || !std::has_single_bit(_heads.size())))
        return "the heads are not a power of two, at least 16";
    if (_limit != _heads.size() / 2)
        return "the limit is not half the heads";
    if (_count > _limit)
        return "more positions chained than the limit";
    if (_generation == 0)
        return "the generation is 0, which marks unused heads";
    // A cancelled action was recorded by the key it had, so only the others
    // are looked for.
    for (std::size_t p = 0; p < offered && p < few; ++p) {
        if (list[p].is_cancelled())
            continue;
        // Key 700, for example, belongs to bit 60 of word 2: 700 / 64 is 10, 10 % 8 is 2, and 700
        // % 64 is 60.
        const std::uint64_t key = _key(list[p]);
        if (!(_filter[key / 64 % _filter.size()] >> (key % 64) & 1))
            return "the filter misses the action at position " + std::to_string(p);
    }
    if (!_chained) {
        if (_count != 0)
            return "positions counted, but none chained";
        return {};
    }
    if (offered < few || _heads.empty())
        return "chained before the first positions were all offered, or without heads";
    std::vector<bool> chained(offered, false);
    std::size_t count = 0;
    for (std::size_t h = 0; h < _heads.size(); ++h) {
        const Head& head = _heads[h];
        if (head.generation > _generation)
            return "a head is stamped with a later generation";
        if (head.generation != _generation)
            continue;
        for (std::uint32_t p = head.position; p != end; p = _next[p]) {
            if (p >= offered || p >= _next.size())
                return "a chain reaches position " + std::to_string(p) + ", which was not offered";
            // Also ends the walk when the links form a loop.
            if (chained[p])
                return "position " + std::to_string(p) + " is chained twice";
            chained[p] = true;
            ++count;
            if (!list[p].is_cancelled() && (_key(list[p]) & (_heads.size() - 1)) != h)
                return "position " + std::to_string(p) + " is chained under another hash";
        }
    }
    if (count != _count)
        return "the chains hold " + std::to_string(count) + " positions, counted " + std::to_string(_count);
    // A repeat is left out of the chains; the action it repeats is in the
    // chain of its hash.
    for (std::size_t p = few; p < offered; ++p) {
        if (chained[p] || list[p].is_cancelled())
            continue;
        const Head& head = _heads[_key(list[p]) & (_heads.size() - 1)];
        bool repeats = false;
        // The order within a chain is not fixed, as _grow relinks in the order of gathering, so q
        // < p is tested rather than assumed.
        if (head.generation == _generation)
            for (std::uint32_t q = head.position; q != end && !repeats; q = _next[q])
                repeats = q < p && list[q] == list[p];
        if (!repeats)
            return "the action at position " + std::to_string(p) + " is neither chained nor a repeat";
    }
    return {};
}
