#include "Kernel/ActionBlocks.h"

#include <algorithm>

ActionBlocks::Run& ActionBlocks::_start_run(int time)
{
    Run* run = _runs.empty() ? nullptr : _runs.back().get();
    if (!run || !run->done())
        run = &_new_run();
    else
        // The newest run, all taken: it starts again from here.
        --_done_runs;
    _fronts.push({time, run->serial, run});
    return *run;
}

ActionBlocks::Run& ActionBlocks::_new_run()
{
    auto run = std::make_unique<Run>();
    run->serial = _next_serial++;
    _runs.push_back(std::move(run));
    return *_runs.back();
}

std::int64_t ActionBlocks::_collect_first_block()
{
    const std::int64_t end = (std::int64_t{first_block()} + 1) * block_size;
    _taking.clear();
    while (!_fronts.empty() && _fronts.top().time < end) {
        _taking.push_back(_fronts.top());
        _fronts.pop();
    }
    // Run by run in the order they were started: push order.
    std::sort(_taking.begin(), _taking.end(),
              [](const Front& a, const Front& b) { return a.serial < b.serial; });
    return end;
}

void ActionBlocks::_requeue(Run& run)
{
    if (!run.done())
        _fronts.push({run.actions.front().time, run.serial, &run});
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
    _runs.clear();
    _fronts = {};
    _done_runs = 0;
}
