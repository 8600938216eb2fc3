/*
 * Holds the set's slower paths: making room, rebuilding the chains and clearing. A head counts
 * only while its stamp equals the current generation, so clear just moves the generation on.
 */
#include "ActionSet.h"

void ActionSet::_make_room(const std::vector<EvalAction>& list, std::size_t position)
{
    if (_count == _limit)
        _grow(list);
    // With 16 links, position 20 gives 32 and position 40 gives 41.
    if (position >= _next.size())
        _next.resize(position + 1 > 2 * _next.size() ? position + 1 : 2 * _next.size());
}

void ActionSet::_grow(const std::vector<EvalAction>& list)
{
    // All chains are walked before anything is rebuilt, since the rebuilding overwrites both the
    // heads and the links.
    std::vector<std::uint32_t> positions;
    positions.reserve(_count);
    for (const Head& head : _heads)
        if (head.generation == _generation)
            for (std::uint32_t p = head.position; p != end; p = _next[p])
                positions.push_back(p);
    _heads.assign(_heads.empty() ? 16 : _heads.size() * 2, Head{});
    // 16 heads allow 8 positions; sizes stay powers of two, as the mask needs.
    _limit = _heads.size() / 2;
    _generation = 1;
    const std::size_t mask = _heads.size() - 1;
    for (std::uint32_t p : positions) {
        Head& head = _heads[_key(list[p]) & mask];
        _next[p] = head.generation == _generation ? head.position : end;
        head = {_generation, p};
    }
}

void ActionSet::clear()
{
    if (_count == 0)
        return;
    _count = 0;
    if (++_generation == 0) {
        // After four billion clears the stamps wrap; start afresh.
        for (Head& head : _heads)
            head.generation = 0;
        _generation = 1;
    }
}
