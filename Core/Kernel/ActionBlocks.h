#pragma once

#include "Kernel/ChunkQueue.h"
#include "Kernel/EvalAction.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

// Actions with their times, taken a block at a time: a block is
// `block_size` consecutive times (aligned to multiples of it), and its
// actions come out in the order they were pushed.
//
// Sources post their whole future at the start of a run (a clock's every
// edge), one source after the other, each in time order. So the actions are
// kept as runs: a run is a list in rising time order, and a push goes to the
// end of the newest run unless it is earlier than that run's last action,
// when it starts a new run. A push is then an append to one list that is
// written in order, and every action of a run was pushed before any action
// of a later run, so taking a block run by run, each run's actions in that
// block from its front, gives them in push order. A heap of the runs'
// fronts finds the earliest action, so that even pushes that start a new
// run every time cost a logarithm, not a walk over all runs.
class ActionBlocks {
public:
    static constexpr int block_log2 = 11;
    static constexpr int block_size = 1 << block_log2;

    static int block_of(int time) { return time >> block_log2; }

    bool empty() const { return _fronts.empty(); }
    // These two, and take_first: the blocks must not be empty.
    int first_block() const { return block_of(earliest_time()); }
    int earliest_time() const
    {
        assert(!empty());
        return _fronts.top().time;
    }
    // Queues the action made of `parts` (what an action is constructed from)
    // for `time`; made in place, as a clock posts every edge here.
    template <class... Parts>
    void push(int time, Parts&&... parts)
    {
        _run_for(time).actions.emplace_back(time, std::forward<Parts>(parts)...);
    }
    // Hands the actions of the first block, in the order they were pushed,
    // to `take(time, action&&)`, which must not push here.
    template <class F>
    void take_first(F&& take)
    {
        const std::int64_t end = _collect_first_block();
        for (const Front& front : _taking) {
            Run& run = *front.run;
            while (!run.done() && run.actions.front().time < end) {
                Timed& timed = run.actions.front();
                take(timed.time, std::move(timed.action));
                run.actions.pop_front();
            }
            _requeue(run);
        }
        _drop_done_runs();
    }
    // Calls `f(time, action)` for every action, in the order they were pushed.
    template <class F>
    void for_each(F&& f)
    {
        for (const auto& run : _runs)
            run->actions.for_each([&f](Timed& timed) { f(timed.time, timed.action); });
    }
    template <class F>
    void for_each(F&& f) const
    {
        for (const auto& run : _runs)
            std::as_const(run->actions).for_each([&f](const Timed& timed) { f(timed.time, timed.action); });
    }
    void clear();
    // The first broken invariant of the runs and the heap of their fronts;
    // empty when all hold. It walks every action: for tests, never for a run.
    std::string check() const;

private:
    struct Timed {
        template <class... Parts>
        explicit Timed(int at, Parts&&... parts)
            : time(at)
            , action(std::forward<Parts>(parts)...)
        {
        }

        int time;
        EvalAction action;
    };
    // In chunks: a run grows without moving what it holds, and gives back
    // its storage as the actions are taken.
    struct Run {
        ChunkQueue<Timed> actions;
        // Runs in the order they were started.
        std::uint64_t serial = 0;

        bool done() const { return actions.empty(); }
    };
    // A run that holds actions, by the time of its first one left.
    struct Front {
        int time;
        std::uint64_t serial;
        Run* run;

        // The heap's top is the smallest.
        bool operator<(const Front& other) const
        {
            return time != other.time ? time > other.time : serial > other.serial;
        }
    };

    // The run that a push for `time` goes to: the newest one when it holds
    // nothing later.
    Run& _run_for(int time)
    {
        if (!_runs.empty()) {
            Run& newest = *_runs.back();
            if (!newest.done() && newest.actions.back().time <= time)
                return newest;
        }
        return _start_run(time);
    }
    // The run for a push that the newest run cannot take, made known to
    // the heap of fronts.
    Run& _start_run(int time);
    Run& _new_run();
    // Collects the runs that hold actions of the first block, in the order
    // they were started; returns the end of the block.
    std::int64_t _collect_first_block();
    // A run after its actions of a block were taken.
    void _requeue(Run& run);
    // Drops the runs that are done, except the newest, when they are many.
    void _drop_done_runs();

    // A heap whose storage check() can read.
    struct Fronts : std::priority_queue<Front> {
        const std::vector<Front>& all() const { return c; }
    };

    // In the order they were started; the last is the newest.
    std::vector<std::unique_ptr<Run>> _runs;
    Fronts _fronts;
    std::uint64_t _next_serial = 0;
    std::size_t _done_runs = 0;
    // Runs collected for take_first; kept for its storage.
    std::vector<Front> _taking;
};
