#pragma once

#include "ActionHeap.h"
#include "EvalAction.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The simulator's actions, by the time they are for; among the actions of
// one time, in the order they were pushed.
//
// Most actions are for a time a few delays after the present (the time last
// taken): those of the window [present, present + window) wait in a ring of
// one list per time, where pushing is an append, and a bitmap of the lists in
// use finds the next time. The lists keep their storage from one lap to the
// next. Actions for later times (such as every edge of a clock, posted at the
// start) wait in one heap and move into the ring, in order, as the present
// advances; actions for times before the present wait in another heap.
class FutureQueue {
public:
    static constexpr int window = 4096;

    FutureQueue();

    bool empty() const { return _ring_count == 0 && _early.empty() && _late.empty(); }
    // Queues the action made of `parts` (what an action is constructed from).
    template <class... Parts>
    void push(int time, Parts&&... parts)
    {
        const std::int64_t offset = std::int64_t{time} - _present;
        if (offset < 0 || offset >= window) {
            _push_outside(time, EvalAction(std::forward<Parts>(parts)...));
            return;
        }
        const std::uint32_t slot = _slot(time);
        _ring[slot].emplace_back(std::forward<Parts>(parts)...);
        _occupied[slot / 64] |= std::uint64_t{1} << (slot % 64);
        ++_ring_count;
    }
    // The earliest time with queued actions; false when there is none.
    bool earliest(int& time) const;
    // The earliest such time after the present, where a run goes on from
    // after taking the present: earlier times wait for the next run.
    bool earliest_after_present(int& time) const;
    // Hands over the actions of `time` in the order they were pushed, in
    // place of those in `actions` (whose storage the queue keeps), and makes
    // `time` the present.
    void take(int time, std::vector<EvalAction>& actions);
    // Calls `f(action)` for every queued action; it may change them in place.
    template <class F>
    void for_each(F&& f)
    {
        for (std::vector<EvalAction>& list : _ring)
            for (EvalAction& action : list)
                f(action);
        const auto pass = [&f](int, std::uint64_t, EvalAction& action) { f(action); };
        _early.for_each(pass);
        _late.for_each(pass);
    }
    // Every queued action with its time, in time order.
    std::vector<std::pair<int, const EvalAction*>> in_time_order() const;
    void clear();

private:
    static std::uint32_t _slot(int time) { return static_cast<std::uint32_t>(time) & (window - 1); }
    void _push_outside(int time, EvalAction&& action);
    // The first time from `from` to the end of the window with a list in use.
    bool _first_in_ring(std::int64_t from, int& time) const;
    void _append_to_ring(int time, EvalAction&& action);
    // Moves the actions of the times that entered the window into the ring.
    void _fill_ring();
    // Makes `time` the present when actions of times before it are in the
    // ring, or it is before the present: every action is sorted afresh.
    void _rebase(int time);

    std::int64_t _present = 0;
    std::vector<std::vector<EvalAction>> _ring;
    std::array<std::uint64_t, window / 64> _occupied{};
    std::size_t _ring_count = 0;
    // Times before the present.
    ActionHeap _early;
    // Times from the end of the window on.
    ActionHeap _late;
};
