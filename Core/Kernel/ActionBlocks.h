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
//
// A clock's edges repeat two actions at a fixed period: a run begins as a
// `Cycle`, which stores the two once with their spacing and only counts
// the pushes that go on repeating them exactly (`Cycle::is_copy`),
// so a clock's whole future costs a run's few bytes instead of one action
// per edge. A run's first push that breaks the cycle turns it into a plain
// list while it has shown no period yet; a later one starts a new run.
class ActionBlocks {
public:
    static constexpr int block_log2 = 11;
    static constexpr int block_size = 1 << block_log2;

    static int block_of(int time) { return time >> block_log2; }

    // Two actions repeated at a fixed period: `first` at `time`, `second`
    // `gap` after it, `first` again `period` after the former, and so on;
    // `count` actions in all, the first `taken` of them gone.
    struct Cycle {
        int time = 0;
        std::int64_t gap = 0;
        std::int64_t period = 0;
        std::uint64_t count = 0;
        std::uint64_t taken = 0;
        EvalAction first;
        EvalAction second;

        std::int64_t time_of(std::uint64_t i) const
        {
            return time + static_cast<std::int64_t>(i / 2) * period + (i % 2 == 1 ? gap : 0);
        }
        const EvalAction& action_of(std::uint64_t i) const { return i % 2 == 0 ? first : second; }
        EvalAction& action_of(std::uint64_t i) { return i % 2 == 0 ? first : second; }
        // Equal and with the value spelled alike (equal levels may differ
        // in case): `copy` can be handed over in place of `action`.
        static bool is_copy(const EvalAction& action, const EvalAction& copy) { return action.is_copy_of(copy); }
        // Whether `action` at `at` (no earlier than the last) is the second
        // action or the first repeat, counted if so.
        bool extend(int at, const EvalAction& action);
    };

    bool empty() const { return _fronts.empty(); }
    // These two, and take_first: the blocks must not be empty.
    int first_block() const { return block_of(earliest_time()); }
    int earliest_time() const
    {
        assert(!empty());
        return _fronts.top().time;
    }
    // Queues the action made of `parts` (what an action is constructed from)
    // for `time`.
    template <class... Parts>
    void push(int time, Parts&&... parts)
    {
        EvalAction action(std::forward<Parts>(parts)...);
        if (_runs.empty() || !_runs.back()->append(time, action))
            _start_run(time).begin(time, std::move(action));
    }
    // Pushes the actions of `wave` (`taken` ignored) from the one of index
    // `from` on, as that many pushes in turn would (a clock's edges): once
    // the newest run is a cycle that the next two would extend at the
    // wave's period, every later one would extend it too, and the rest are
    // counted at once. Inline in its one caller (FutureQueue::push_wave):
    // out of line it changed what the compiler inlines in the rest of the
    // blocks (see the kernel's MEASUREMENTS.md).
    void push_wave(const Cycle& wave, std::uint64_t from)
    {
        for (std::uint64_t i = from; i < wave.count; ++i) {
            if (!_runs.empty() && _runs.back()->extend_by(wave, i))
                return;
            push(static_cast<int>(wave.time_of(i)), EvalAction(wave.action_of(i)));
        }
    }
    // Hands the actions of the first block, in the order they were pushed,
    // to `take(time, action)`, which must not push here: an action of a
    // plain run comes as `EvalAction&&`, one of a cycle as the `const
    // EvalAction&` it repeats, to be copied.
    template <class F>
    void take_first(F&& take)
    {
        const std::int64_t end = (std::int64_t{first_block()} + 1) * block_size;
        // Nearly every block of a run's far future holds one run's actions
        // (a clock's): the heap's top alone, taken without collecting and
        // sorting the runs, and given its new front in place.
        if (_fronts.alone_before(end)) {
            Run& run = *_fronts.top().run;
            run.take_before(end, take);
            if (!run.done()) {
                _fronts.retime_top(run.front_time());
                return;
            }
            _fronts.pop();
            ++_done_runs;
            _drop_done_runs();
            return;
        }
        _collect_first_block(end);
        for (const Front& front : _taking) {
            Run& run = *front.run;
            run.take_before(end, take);
            _requeue(run);
        }
        _drop_done_runs();
    }
    // Calls `f(time, action)` for every action, in the order they were pushed.
    // The repeats of a cycle are one stored action: a change that `f` makes
    // to one is made to all, so it must depend on the action alone (as
    // cancelling the actions of a destroyed object does).
    template <class F>
    void for_each(F&& f)
    {
        for (const auto& run : _runs)
            run->for_each(f);
    }
    template <class F>
    void for_each(F&& f) const
    {
        for (const auto& run : _runs)
            std::as_const(*run).for_each(f);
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
    // A cycle while its pushes keep to one, then a list in chunks: a run
    // grows without moving what it holds, and gives back its storage as
    // the actions are taken.
    class Run {
    public:
        // Runs in the order they were started.
        std::uint64_t serial = 0;

        bool done() const { return _plain ? _actions.empty() : _cycle.taken == _cycle.count; }
        // These two: the run must not be done.
        int front_time() const
        {
            return _plain ? _actions.front().time : static_cast<int>(_cycle.time_of(_cycle.taken));
        }
        int back_time() const
        {
            return _plain ? _actions.back().time : static_cast<int>(_cycle.time_of(_cycle.count - 1));
        }
        // Hands its actions before `end` to `take(time, action)` (see
        // take_first).
        template <class F>
        void take_before(std::int64_t end, F& take)
        {
            if (_plain) {
                while (!_actions.empty() && _actions.front().time < end) {
                    Timed& timed = _actions.front();
                    take(timed.time, std::move(timed.action));
                    _actions.pop_front();
                }
                return;
            }
            // The times step by the gap and the rest of the period in turn;
            // what the loop reads is held apart from what `take` writes.
            const Cycle& cycle = _cycle;
            const std::uint64_t count = cycle.count;
            const std::int64_t steps[2] = {cycle.gap, cycle.period - cycle.gap};
            const EvalAction* const actions[2] = {&cycle.first, &cycle.second};
            std::uint64_t i = cycle.taken;
            std::int64_t time = cycle.time_of(i);
            for (; i < count && time < end; ++i) {
                take(static_cast<int>(time), *actions[i % 2]);
                time += steps[i % 2];
            }
            _cycle.taken = i;
        }
        // A run that is done starts again as a cycle of one action.
        void begin(int time, EvalAction&& action);
        // Appends `action` at `time` unless the run is done, its last action
        // is later, or it is a cycle with a period that `action` breaks;
        // `action` is moved from only when it is appended.
        bool append(int time, EvalAction& action)
        {
            // A clock's every edge after its third comes here.
            if (!_plain && _cycle.count > 2 && _cycle.taken < _cycle.count) {
                if (time != _cycle.time_of(_cycle.count) || !Cycle::is_copy(action, _cycle.action_of(_cycle.count)))
                    return false;
                ++_cycle.count;
                return true;
            }
            return _append_slowly(time, action);
        }
        // Whether the actions of `wave` from `from` on, two at least, would
        // each extend this run's cycle, appended in turn; counted if so.
        bool extend_by(const Cycle& wave, std::uint64_t from)
        {
            if (_plain || _cycle.count <= 2 || _cycle.taken == _cycle.count || wave.period != _cycle.period
                || wave.count - from < 2)
                return false;
            // The first two land where the cycle's next two would, and from
            // there both repeat at the same period.
            for (std::uint64_t k = 0; k < 2; ++k)
                if (wave.time_of(from + k) != _cycle.time_of(_cycle.count + k)
                    || !Cycle::is_copy(wave.action_of(from + k), _cycle.action_of(_cycle.count + k)))
                    return false;
            _cycle.count += wave.count - from;
            return true;
        }
        template <class F>
        void for_each(F& f)
        {
            _visit(*this, f);
        }
        template <class F>
        void for_each(F& f) const
        {
            _visit(*this, f);
        }

    private:
        template <class Self, class F>
        static void _visit(Self& self, F& f)
        {
            if (self._plain) {
                self._actions.for_each([&f](auto& timed) { f(timed.time, timed.action); });
                return;
            }
            for (std::uint64_t i = self._cycle.taken; i < self._cycle.count; ++i)
                f(static_cast<int>(self._cycle.time_of(i)), self._cycle.action_of(i));
        }
        bool _append_slowly(int time, EvalAction& action);
        // Moves the cycle's actions left into the list.
        void _make_plain();

        bool _plain = false;
        Cycle _cycle;
        ChunkQueue<Timed> _actions;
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

    // The run for a push that the newest run cannot take, made known to
    // the heap of fronts.
    Run& _start_run(int time);
    Run& _new_run();
    // Collects the runs that hold actions of the first block, which ends
    // before `end`, in the order they were started.
    void _collect_first_block(std::int64_t end);
    // A run after its actions of a block were taken.
    void _requeue(Run& run);
    // Drops the runs that are done, except the newest, when they are many.
    void _drop_done_runs();

    // A heap whose storage check() can read.
    struct Fronts : std::priority_queue<Front> {
        const std::vector<Front>& all() const { return c; }
        // Whether no front but the top's is before `end`: the next smallest
        // is one of the top's two children.
        bool alone_before(std::int64_t end) const
        {
            return (c.size() < 2 || c[1].time >= end) && (c.size() < 3 || c[2].time >= end);
        }
        // Adds a front, risen to its place (as push does, without the
        // library's out-of-line call, which the few fronts there are do not
        // pay for).
        void add(const Front& front)
        {
            c.push_back(front);
            std::size_t hole = c.size() - 1;
            while (hole > 0 && c[(hole - 1) / 2] < front) {
                c[hole] = c[(hole - 1) / 2];
                hole = (hole - 1) / 2;
            }
            c[hole] = front;
        }
        // Gives the top's run its next front, no earlier than its last: it
        // sinks to its place, in a few compares where the heap holds a few.
        void retime_top(int time)
        {
            Front sinking = c[0];
            sinking.time = time;
            std::size_t hole = 0;
            for (std::size_t child = 1; child < c.size(); child = 2 * hole + 1) {
                if (child + 1 < c.size() && c[child] < c[child + 1])
                    ++child;
                if (!(sinking < c[child]))
                    break;
                c[hole] = c[child];
                hole = child;
            }
            c[hole] = sinking;
        }
    };

    // In the order they were started; the last is the newest.
    std::vector<std::unique_ptr<Run>> _runs;
    Fronts _fronts;
    std::uint64_t _next_serial = 0;
    std::size_t _done_runs = 0;
    // Runs collected for take_first; kept for its storage.
    std::vector<Front> _taking;
};
