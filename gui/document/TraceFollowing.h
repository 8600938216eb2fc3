#pragma once

#include "Verification/ObjectFollowing.h"
#include "document/TraceChange.h"

class AnalyzerTraces;
class Circuit;

// How the analyzer's traces follow the circuit through an edit, as the test
// sequence's entries do (ObjectFollowing.h): a trace whose port or net an
// edit renamed, in any instance and at any depth, takes the new path; one
// whose object the edit removed goes.
class TraceFollowing {
public:
    // Holds the traces made from serial `first` on by what their paths find
    // now. `edited` is the circuit the edit is made in: the root or a
    // sub-circuit inside it.
    TraceFollowing(const AnalyzerTraces& traces, const Circuit& root, const Circuit& edited, EntrySerial first = 0);

    // What the traces must change to follow the circuit as it is now;
    // nothing changes until the change is applied.
    TraceChange changes(const AnalyzerTraces& traces, const Circuit& root) const;

private:
    ObjectFollowing _objects;
};
