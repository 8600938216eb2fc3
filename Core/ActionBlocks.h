#pragma once

#include "EvalAction.h"

#include <cstdint>
#include <map>
#include <vector>

// Actions with their times, grouped by blocks of `block_size` consecutive
// times (aligned to multiples of it), each block in the order of pushing.
// A block is taken whole: pushing and taking cost the same whatever the
// number of actions queued, and a block's actions lie together in memory.
class ActionBlocks {
public:
    static constexpr int block_log2 = 11;
    static constexpr int block_size = 1 << block_log2;

    struct Timed {
        int time;
        EvalAction action;
    };

    static int block_of(int time) { return time >> block_log2; }

    bool empty() const { return _blocks.empty(); }
    // The block must not be empty.
    int first_block() const { return _blocks.begin()->first; }
    int earliest_time() const { return _blocks.begin()->second.earliest; }
    void push(int time, EvalAction&& action);
    // Hands over the actions of the first block in the order they were
    // pushed, in place of those in `actions` (whose storage is reused).
    void take_first(std::vector<Timed>& actions);
    // Calls `f(time, action)` for every action, block by block, in the order
    // they were pushed within each block.
    template <class F>
    void for_each(F&& f)
    {
        for (auto& [number, block] : _blocks)
            for (Timed& timed : block.actions)
                f(timed.time, timed.action);
    }
    template <class F>
    void for_each(F&& f) const
    {
        for (const auto& [number, block] : _blocks)
            for (const Timed& timed : block.actions)
                f(timed.time, timed.action);
    }
    void clear();

private:
    struct Block {
        int earliest;
        std::vector<Timed> actions;
    };

    std::vector<Timed> _spare_storage();
    // Empties `actions` and keeps its storage.
    void _keep_storage(std::vector<Timed>& actions);

    std::map<int, Block> _blocks;
    // Storage of blocks taken or cleared, for the next blocks made: a run
    // posts much the same blocks as the one before it (a clock's edges, all
    // laid out at the start), and then they grow no more.
    std::vector<std::vector<Timed>> _spare;
    // The block pushed to last: a source posts its actions in time order, so
    // the next push goes there or to the block after it.
    std::map<int, Block>::iterator _recent = _blocks.end();
};
