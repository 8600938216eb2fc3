#pragma once

#include "EvalAction.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

// Actions with their times, grouped by blocks of `block_size` consecutive
// times (aligned to multiples of it), each block in the order of pushing.
// A block is taken whole: pushing and taking cost the same whatever the
// number of actions queued, and a block's actions lie together in memory.
//
// Sources post their whole future at the start of a run (a clock's every
// edge): block after block, one source after the other. So the blocks of a
// window of `window_blocks` blocks from the first one are kept in a deque
// indexed by number, where a push finds its block without a search; blocks
// outside the window (a time far ahead, or before the window) wait in a map.
// A block number lives in one of the two only, so its order is kept.
class ActionBlocks {
public:
    static constexpr int block_log2 = 11;
    static constexpr int block_size = 1 << block_log2;
    static constexpr int window_blocks = 1 << 16;

    struct Timed {
        int time;
        EvalAction action;
    };

    static int block_of(int time) { return time >> block_log2; }

    bool empty() const { return _window.empty() && _outside.empty(); }
    // The block must not be empty.
    int first_block() const { return _first_is_outside() ? _outside.begin()->first : _window_first; }
    int earliest_time() const
    {
        return _first_is_outside() ? _outside.begin()->second.earliest : _window.front().earliest;
    }
    void push(int time, EvalAction&& action);
    // Hands over the actions of the first block in the order they were
    // pushed, in place of those in `actions` (whose storage is reused).
    void take_first(std::vector<Timed>& actions);
    // Calls `f(time, action)` for every action, block by block in the order
    // of their numbers, in the order they were pushed within each block.
    template <class F>
    void for_each(F&& f)
    {
        _for_each_block(*this, [&f](Block& block) {
            for (Timed& timed : block.actions)
                f(timed.time, timed.action);
        });
    }
    template <class F>
    void for_each(F&& f) const
    {
        _for_each_block(*this, [&f](const Block& block) {
            for (const Timed& timed : block.actions)
                f(timed.time, timed.action);
        });
    }
    void clear();

private:
    struct Block {
        int earliest = 0;
        std::vector<Timed> actions;
    };

    // Whether the first block is in the map: the window is empty, or the map
    // holds a block before it.
    bool _first_is_outside() const
    {
        return _window.empty() || (!_outside.empty() && _outside.begin()->first < _window_first);
    }
    bool _in_window(int number) const
    {
        return !_window.empty() && number >= _window_first
            && std::int64_t{number} - _window_first < window_blocks;
    }
    // Both places merged in the order of block numbers.
    template <class Self, class F>
    static void _for_each_block(Self& self, F&& f)
    {
        auto outside = self._outside.begin();
        for (std::size_t i = 0; i < self._window.size(); ++i) {
            const std::int64_t number = std::int64_t{self._window_first} + static_cast<std::int64_t>(i);
            for (; outside != self._outside.end() && outside->first < number; ++outside)
                f(outside->second);
            f(self._window[i]);
        }
        for (; outside != self._outside.end(); ++outside)
            f(outside->second);
    }
    Block& _block(int number, int time);
    // Drops the empty blocks at the front of the window.
    void _trim_window();
    // Moves the map's blocks that now lie in the window into it.
    void _take_in_from_outside();
    std::vector<Timed> _spare_storage();
    // Empties `actions` and keeps its storage.
    void _keep_storage(std::vector<Timed>& actions);

    // Block numbers from `_window_first` on; the first one is never empty.
    std::deque<Block> _window;
    int _window_first = 0;
    std::map<int, Block> _outside;
    // Storage of blocks taken or cleared, for the next blocks made: a run
    // posts much the same blocks as the one before it (a clock's edges, all
    // laid out at the start), and then they grow no more.
    std::vector<std::vector<Timed>> _spare;
};
