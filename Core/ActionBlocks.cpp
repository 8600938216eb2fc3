/*
 * Sorts timed actions into numbered blocks: a push finds or makes the block its time falls in, and
 * take_first hands over the lowest-numbered one whole. Whenever the window opens or its start
 * moves on, blocks in the map that have come within reach are moved over, so that no number is in
 * both places. Vectors handed in by the taker or released by clear go to a pool, from which later
 * blocks draw their storage.
 */
#include "ActionBlocks.h"

#include <algorithm>
#include <climits>

void ActionBlocks::push(int time, EvalAction&& action)
{
    Block& block = _block(block_of(time), time);
    block.earliest = std::min(block.earliest, time);
    block.actions.push_back({time, std::move(action)});
}

ActionBlocks::Block& ActionBlocks::_block(int number, int time)
{
    // An empty window opens here only if the map holds no block at or before this number;
    // otherwise the push goes to the map.
    if (_window.empty() && (_outside.empty() || _outside.begin()->first > number)) {
        // The window starts at this block, and takes in what lies in reach.
        _window_first = number;
        _window.push_back({time, _spare_storage()});
        _take_in_from_outside();
        return _window.front();
    }
    if (!_in_window(number)) {
        const auto [found, made] = _outside.try_emplace(number);
        if (made)
            found->second = {time, _spare_storage()};
        return found->second;
    }
    const auto index = static_cast<std::size_t>(number - _window_first);
    // Skipped numbers get empty blocks, with INT_MAX so that the first push's min takes its own
    // time. With only block 5 in the window, a push to block 8 makes it four blocks long.
    while (_window.size() <= index)
        _window.push_back({INT_MAX, {}});
    Block& block = _window[index];
    if (block.actions.empty() && block.actions.capacity() == 0)
        block.actions = _spare_storage();
    return block;
}

void ActionBlocks::take_first(std::vector<Timed>& actions)
{
    // Done before the swap, so that the block about to be dropped receives an empty vector, not
    // old actions.
    _keep_storage(actions);
    if (_first_is_outside()) {
        const auto first = _outside.begin();
        actions.swap(first->second.actions);
        _outside.erase(first);
        return;
    }
    actions.swap(_window.front().actions);
    _window.pop_front();
    ++_window_first;
    // Trimming comes first because the window's reach is measured from its first block that holds
    // actions.
    _trim_window();
    _take_in_from_outside();
}

void ActionBlocks::_trim_window()
{
    while (!_window.empty() && _window.front().actions.empty()) {
        _keep_storage(_window.front().actions);
        _window.pop_front();
        ++_window_first;
    }
}

void ActionBlocks::_take_in_from_outside()
{
    if (_window.empty())
        return;
    // Blocks before the window are passed over and stay in the map, from where they are taken
    // first.
    auto first = _outside.lower_bound(_window_first);
    while (first != _outside.end() && _in_window(first->first)) {
        const auto index = static_cast<std::size_t>(first->first - _window_first);
        while (_window.size() <= index)
            _window.push_back({INT_MAX, {}});
        _window[index] = std::move(first->second);
        first = _outside.erase(first);
    }
}

void ActionBlocks::clear()
{
    for (Block& block : _window)
        _keep_storage(block.actions);
    for (auto& [number, block] : _outside)
        _keep_storage(block.actions);
    _window.clear();
    _outside.clear();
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
