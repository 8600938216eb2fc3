/*
 * Makes and takes back renames and removals of analyzer traces, found by serial because their
 * places shift. `_steps` holds the steps and is given _make and _give_back to run on them. A
 * removal keeps the trace it took in its step, and whether `taken` is filled tells which of the
 * two may act.
 */
#include "document/TraceChange.h"

#include <algorithm>
#include <vector>

namespace {

// The place of the trace among all, or -1.
int place_of(const std::vector<AnalyzerTraces::Trace>& all, EntrySerial serial)
{
    const auto found = std::find_if(all.begin(), all.end(),
                                    [serial](const AnalyzerTraces::Trace& trace) { return trace.serial == serial; });
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

std::optional<AnalyzerTraces::Trace> standing(const AnalyzerTraces& traces, EntrySerial serial)
{
    const std::vector<AnalyzerTraces::Trace> all = traces.traces();
    const int place = place_of(all, serial);
    return place < 0 ? std::nullopt : std::optional(all[static_cast<std::size_t>(place)]);
}

std::vector<EntrySerial> serials(const std::vector<AnalyzerTraces::Trace>& all)
{
    std::vector<EntrySerial> serials;
    for (const AnalyzerTraces::Trace& trace : all)
        serials.push_back(trace.serial);
    return serials;
}

// Renames the trace when it still names the path the step found it with.
void rename_trace(AnalyzerTraces& traces, EntrySerial serial, const std::string& from, const std::string& to)
{
    const std::optional<AnalyzerTraces::Trace> trace = standing(traces, serial);
    if (trace && trace->path == from)
        traces.rename_trace(serial, to);
}

} // namespace

void TraceChange::rename(EntrySerial trace, const std::string& from, const std::string& to)
{
    // A step with a pair of paths is a rename; one without is a removal.
    _steps.add(trace, std::make_pair(from, to), std::nullopt);
}

void TraceChange::remove(EntrySerial trace)
{
    _steps.add(trace, std::nullopt, std::nullopt);
}

void TraceChange::apply(AnalyzerTraces& traces)
{
    _steps.apply([&traces](Step& step) { _make(traces, step); }, [&traces](Step& step) { _give_back(traces, step); });
}

void TraceChange::revert(AnalyzerTraces& traces)
{
    _steps.revert([&traces](Step& step) { _make(traces, step); }, [&traces](Step& step) { _give_back(traces, step); });
}

void TraceChange::append(TraceChange&& later)
{
    _steps.append(std::move(later._steps));
}

void TraceChange::undo_first(TraceChange&& later)
{
    _steps.undo_first(std::move(later._steps));
}

void TraceChange::_make(AnalyzerTraces& traces, Step& step)
{
    if (step.renamed) {
        rename_trace(traces, step.trace, step.renamed->first, step.renamed->second);
        return;
    }
    // The step already holds its trace, which must not be overwritten.
    if (step.taken)
        return;
    const std::vector<AnalyzerTraces::Trace> all = traces.traces();
    const int place = place_of(all, step.trace);
    // A trace already gone leaves the step empty, so giving back adds nothing.
    if (place < 0)
        return;
    step.taken = all[static_cast<std::size_t>(place)];
    // The place is noted while the trace is still in the list, before take_trace removes it.
    step.left = PlaceLeft(serials(all), place);
    traces.take_trace(step.trace);
}

void TraceChange::_give_back(AnalyzerTraces& traces, Step& step)
{
    if (step.renamed) {
        // The paths are swapped: a rename from "a" to "b" is undone only if the trace still names
        // "b".
        rename_trace(traces, step.trace, step.renamed->second, step.renamed->first);
        return;
    }
    if (!step.taken)
        return;
    // The place is worked out against the traces present now, which may differ from those at the
    // removal.
    traces.put_trace(step.left.in(serials(traces.traces())), *step.taken);
    // Emptied so that a second call cannot put the trace in twice and a later _make can take it
    // again.
    step.taken.reset();
}
