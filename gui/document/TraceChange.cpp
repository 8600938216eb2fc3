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
    if (step.taken)
        return;
    const std::vector<AnalyzerTraces::Trace> all = traces.traces();
    const int place = place_of(all, step.trace);
    if (place < 0)
        return;
    const auto serial_at = [&all](int at) {
        return at >= 0 && at < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(at)].serial : 0;
    };
    step.taken = all[static_cast<std::size_t>(place)];
    step.follows = serial_at(place - 1);
    step.precedes = serial_at(place + 1);
    step.place = traces.take_trace(step.trace);
}

void TraceChange::_give_back(AnalyzerTraces& traces, Step& step)
{
    if (step.renamed) {
        rename_trace(traces, step.trace, step.renamed->second, step.renamed->first);
        return;
    }
    if (!step.taken)
        return;
    // Among the traces it stood between, wherever they stand now: the user
    // may have taken some out or added others since.
    const std::vector<AnalyzerTraces::Trace> all = traces.traces();
    int place = step.place;
    if (step.follows == 0)
        place = 0;
    else if (const int followed = place_of(all, step.follows); followed >= 0)
        place = followed + 1;
    else if (const int preceded = step.precedes == 0 ? -1 : place_of(all, step.precedes); preceded >= 0)
        place = preceded;
    traces.put_trace(place, *step.taken);
    step.taken.reset();
}
