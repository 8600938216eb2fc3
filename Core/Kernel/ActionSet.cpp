#include "Kernel/ActionSet.h"

bool ActionSet::_contains_before(const EvalAction& candidate, const std::vector<EvalAction>& list,
                                 std::size_t position)
{
    for (std::size_t p = 0; p < position; ++p)
        if (list[p] == candidate)
            return true;
    return false;
}

bool ActionSet::_contains_or_add_chained(std::uint64_t key, const EvalAction& candidate,
                                         const std::vector<EvalAction>& list, std::size_t position)
{
    if (!_chained)
        _chain_first(list);
    if (_count == _limit)
        _grow(list);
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

void ActionSet::_chain_first(const std::vector<EvalAction>& list)
{
    // Cancelled actions and repeats among them are chained as well: they
    // equal no candidate that the action they repeat would not.
    _chained = true;
    if (_next.size() < few)
        _next.resize(few);
    for (std::uint32_t p = 0; p < few; ++p) {
        if (_count == _limit)
            _grow(list);
        Head& head = _heads[_key(list[p]) & (_heads.size() - 1)];
        _next[p] = head.generation == _generation ? head.position : end;
        head = {_generation, p};
        ++_count;
    }
}

void ActionSet::_grow(const std::vector<EvalAction>& list)
{
    std::vector<std::uint32_t> positions;
    positions.reserve(_count);
    for (const Head& head : _heads)
        if (head.generation == _generation)
            for (std::uint32_t p = head.position; p != end; p = _next[p])
                positions.push_back(p);
    _heads.assign(_heads.empty() ? 16 : _heads.size() * 2, Head{});
    _limit = _heads.size() / 2;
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
