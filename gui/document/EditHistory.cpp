/*
 * Splits one vector of steps at _done: steps below that index can be undone, those from it on
 * redone.
 */
#include "document/EditHistory.h"

#include <iterator>
#include <utility>

std::vector<EditHistory::Step> EditHistory::drop_redo_steps()
{
    const auto first = _steps.begin() + static_cast<std::ptrdiff_t>(_done);
    std::vector<Step> dropped(std::make_move_iterator(first), std::make_move_iterator(_steps.end()));
    if (!dropped.empty())
        ++_revision;
    _steps.erase(first, _steps.end());
    return dropped;
}

void EditHistory::add(Step step)
{
    // The dropped steps are discarded here, so a caller that needs their snapshot versions must
    // call drop_redo_steps itself first.
    drop_redo_steps();
    _steps.push_back(std::move(step));
    _done = _steps.size();
    ++_revision;
}

void EditHistory::clear()
{
    _steps.clear();
    _done = 0;
    ++_revision;
}

void EditHistory::forget_sequence_changes()
{
    for (Step& step : _steps) {
        step.sequence = SequenceChange();
        step.traces = TraceChange();
    }
}
