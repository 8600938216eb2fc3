/*
 * Appends each push to the newest run where it can, and otherwise opens a run with a higher
 * serial, so that serial order is push order. A run starts as a cycle and becomes a plain list if
 * its third action does not repeat the first. Each run that still holds actions has one front in
 * the heap: starting a run adds it, taking a block removes it, and requeueing puts it back with
 * the run's new first time. Runs that are used up stay in the list, counted, until a sweep drops
 * them.
 */
#include "Kernel/ActionBlocks.h"

#include <algorithm>

// Pushes at 10, 15 and 30, the third a copy of the first, give gap 5 and period 20, so the fourth
// is expected at 10 + 20 + 5 = 35. The action is copied, never moved from, so after a refusal the
// caller can still store it elsewhere.
bool ActionBlocks::Cycle::extend(int at, const EvalAction& action)
{
    if (count == 1) {
        second = action;
        gap = std::int64_t{at} - time;
    } else if (count == 2 && is_copy(action, first)) {
        period = std::int64_t{at} - time;
    } else {
        return false;
    }
    ++count;
    return true;
}

void ActionBlocks::Run::begin(int time, EvalAction&& action)
{
    assert(done());
    // The gap and period of an earlier cycle may remain here: they count only from the second and
    // third action on, and extend sets each by then.
    _plain = false;
    _cycle.time = time;
    _cycle.count = 1;
    _cycle.taken = 0;
    _cycle.first = std::move(action);
}

bool ActionBlocks::Run::_append_slowly(int time, EvalAction& action)
{
    if (done() || time < back_time())
        return false;
    if (!_plain) {
        if (_cycle.extend(time, action))
            return true;
        // Past its third action a cycle has a period: the break is kept for
        // a run of its own, so that the cycle is not copied out.
        if (_cycle.count > 2)
            return false;
        _make_plain();
    }
    _actions.emplace_back(time, std::move(action));
    return true;
}

void ActionBlocks::Run::_make_plain()
{
    // At most two actions are held here, so the times need the gap but not the period, which may
    // not be set yet.
    for (std::uint64_t i = _cycle.taken; i < _cycle.count; ++i)
        _actions.emplace_back(static_cast<int>(_cycle.time_of(i)), _cycle.action_of(i));
    _cycle.taken = _cycle.count = 0;
    _plain = true;
}

ActionBlocks::Run& ActionBlocks::_start_run(int time)
{
    Run* run = _runs.empty() ? nullptr : _runs.back().get();
    if (!run || !run->done())
        run = &_new_run();
    else
        // The newest run, all taken: it starts again from here.
        --_done_runs;
    // The run has not begun yet, so its front takes the pushed time rather than front_time().
    _fronts.add({time, run->serial, run});
    return *run;
}

ActionBlocks::Run& ActionBlocks::_new_run()
{
    auto run = std::make_unique<Run>();
    run->serial = _next_serial++;
    _runs.push_back(std::move(run));
    return *_runs.back();
}

void ActionBlocks::_collect_first_block(std::int64_t end)
{
    _taking.clear();
    while (!_fronts.empty() && _fronts.top().time < end) {
        _taking.push_back(_fronts.top());
        _fronts.pop();
    }
    // Run by run in the order they were started: push order.
    std::sort(_taking.begin(), _taking.end(),
              [](const Front& a, const Front& b) { return a.serial < b.serial; });
}

void ActionBlocks::_requeue(Run& run)
{
    if (!run.done())
        _fronts.add({run.front_time(), run.serial, &run});
    else
        ++_done_runs;
}

void ActionBlocks::_drop_done_runs()
{
    // Amortised: a sweep when at least half of the runs are done.
    if (_done_runs < 8 || _done_runs * 2 < _runs.size())
        return;
    Run* newest = _runs.back().get();
    const auto last = std::remove_if(_runs.begin(), _runs.end(), [newest](const std::unique_ptr<Run>& run) {
        return run.get() != newest && run->done();
    });
    _runs.erase(last, _runs.end());
    _done_runs = newest->done() ? 1 : 0;
}

void ActionBlocks::clear()
{
    // The serial counter goes on from where it was, so serials still rise after a clear.
    _runs.clear();
    _fronts = {};
    _done_runs = 0;
}

std::string ActionBlocks::check() const
{
    std::size_t done = 0;
    bool rising = true;
    for (std::size_t i = 0; i < _runs.size(); ++i) {
        const Run& run = *_runs[i];
        if (run.serial >= _next_serial)
            return "a run has a serial not yet given out";
        if (i > 0 && run.serial <= _runs[i - 1]->serial)
            return "the runs are not in the order they were started";
        if (run.done()) {
            ++done;
            continue;
        }
        int previous = run.front_time();
        const auto rise = [&rising, &previous](int time, const EvalAction&) {
            rising = rising && previous <= time;
            previous = time;
        };
        run.for_each(rise);
    }
    if (!rising)
        return "a run is not in rising time order";
    if (done != _done_runs)
        return "the count of runs that are done is off";
    const std::vector<Front>& fronts = _fronts.all();
    if (!std::is_heap(fronts.begin(), fronts.end()))
        return "the fronts are not a heap";
    // Each run that holds actions has exactly one front: with both in the
    // order of their serials, they pair off.
    std::vector<Front> by_serial(fronts);
    std::sort(by_serial.begin(), by_serial.end(), [](const Front& a, const Front& b) { return a.serial < b.serial; });
    std::size_t next = 0;
    for (const auto& run : _runs) {
        if (run->done())
            continue;
        if (next == by_serial.size() || by_serial[next].serial != run->serial)
            return "a run that holds actions has no front in the heap, or one of its own";
        const Front& front = by_serial[next++];
        if (front.run != run.get() || front.time != run->front_time())
            return "a front in the heap differs from its run's first action";
    }
    if (next != by_serial.size())
        return "the heap has a front of a run that holds nothing or is not kept";
    return {};
}
