#pragma once

#include "Support/ReversibleSteps.h"
#include "TestSequence/PlaceLeft.h"
#include "document/AnalyzerTraces.h"

#include <optional>
#include <string>
#include <utility>

// What the analyzer's traces went through to follow the circuit in one
// edit: traces renamed after the objects they name, or taken out with those
// objects. It is kept with the edit's undo step, as the test sequence's
// change is (SequenceChange.h), so that undoing the edit gives back what it
// took, in its place, and redoing it takes that again.
//
// A step finds its trace by the trace's serial, never by its name: the same
// signal may have several traces. What the user did to the traces in
// between (traces added, moved or deleted) does not lead it astray; a trace
// that is gone, or that names another path than the step found, it leaves
// alone. A trace given back goes right after the one it followed (first when
// it was first), however the others moved; where the user has taken that
// one out, after the nearest one before it that still stands, first when
// none does (PlaceLeft). Traces taken one after the other so come back in
// their order.
class TraceChange {
public:
    // Steps added to the end, to be made by `apply`.
    void rename(EntrySerial trace, const std::string& from, const std::string& to);
    void remove(EntrySerial trace);

    bool empty() const { return _steps.empty(); }
    // Makes the steps in order.
    void apply(AnalyzerTraces& traces);
    // Gives them back, the last one first.
    void revert(AnalyzerTraces& traces);
    // Adds what `later` did after this change was applied.
    void append(TraceChange&& later);
    // After this change was reverted, `later` was applied: from then on,
    // applying this change gives `later` back first.
    void undo_first(TraceChange&& later);

private:
    struct Step {
        EntrySerial trace;
        // The paths before and after a rename; none for a removal.
        std::optional<std::pair<std::string, std::string>> renamed;
        // What a removal holds between taking and giving back, and the place
        // it left.
        std::optional<AnalyzerTraces::Trace> taken;
        PlaceLeft left{};
    };
    static void _make(AnalyzerTraces& traces, Step& step);
    static void _give_back(AnalyzerTraces& traces, Step& step);

    ReversibleSteps<Step> _steps;
};
