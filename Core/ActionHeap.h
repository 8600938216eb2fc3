#pragma once

#include "EvalAction.h"

#include <cstdint>
#include <vector>

// Actions ordered by time, and among those of one time by the order they
// were pushed. The heap itself holds small entries that point into a pool
// of actions, so that reordering it moves no action and a popped action's
// place is reused by the next push.
class ActionHeap {
public:
    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }
    // The heap must not be empty.
    int earliest_time() const { return _entries.front().time; }
    void push(int time, EvalAction&& action);
    // Moves out the first action pushed for the earliest time; the heap must
    // not be empty.
    EvalAction pop();
    void clear();
    // Calls `f(time, order, action)` for every action, in no particular order;
    // among actions of one time, a lower order was pushed earlier.
    template <class F>
    void for_each(F&& f)
    {
        for (const Entry& entry : _entries)
            f(entry.time, entry.order, _actions[entry.action]);
    }
    template <class F>
    void for_each(F&& f) const
    {
        for (const Entry& entry : _entries)
            f(entry.time, entry.order, static_cast<const EvalAction&>(_actions[entry.action]));
    }

private:
    struct Entry {
        int time;
        std::uint32_t action;
        std::uint64_t order;
    };

    // The comparison that puts the earliest entry on top of a std heap.
    static bool _later(const Entry& a, const Entry& b)
    {
        return a.time != b.time ? a.time > b.time : a.order > b.order;
    }

    std::vector<Entry> _entries;
    std::vector<EvalAction> _actions;
    // Places in `_actions` whose action was popped.
    std::vector<std::uint32_t> _free;
    std::uint64_t _next_order = 0;
};
