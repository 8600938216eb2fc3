#include "ActionBlocks.h"

#include <algorithm>

void ActionBlocks::push(int time, EvalAction&& action)
{
    const int number = block_of(time);
    if (_recent == _blocks.end() || _recent->first != number) {
        // The block after the last one is where a new block of a rising
        // sequence of times goes; elsewhere the hint costs a search.
        const auto next = _recent == _blocks.end() ? _blocks.end() : std::next(_recent);
        if (next != _blocks.end() && next->first == number)
            _recent = next;
        else
            _recent = _blocks.try_emplace(next, number, Block{time, _spare_storage()});
    }
    Block& block = _recent->second;
    block.earliest = std::min(block.earliest, time);
    block.actions.push_back({time, std::move(action)});
}

void ActionBlocks::take_first(std::vector<Timed>& actions)
{
    const auto first = _blocks.begin();
    _keep_storage(actions);
    actions.swap(first->second.actions);
    if (_recent == first)
        _recent = _blocks.end();
    _blocks.erase(first);
}

void ActionBlocks::clear()
{
    for (auto& [number, block] : _blocks)
        _keep_storage(block.actions);
    _blocks.clear();
    _recent = _blocks.end();
}

std::vector<ActionBlocks::Timed> ActionBlocks::_spare_storage()
{
    if (_spare.empty())
        return {};
    std::vector<Timed> storage = std::move(_spare.back());
    _spare.pop_back();
    return storage;
}

void ActionBlocks::_keep_storage(std::vector<Timed>& actions)
{
    actions.clear();
    if (actions.capacity() > 0)
        _spare.push_back(std::move(actions));
}
