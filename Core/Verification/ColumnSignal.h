#pragma once

class Circuit;
class Net;
class Port;
class ValueHistory;
struct TestVectorField;

// The object that a signal column of a test sequence names in a circuit. A
// column is bound to one kind of object, an input or a plain output to a
// port and a "%" output to a net, and is looked up by that kind alone, as a
// run drives and checks it: a port and a net often share a name (the net at
// an output is named after it), and each has its own width.
struct ColumnSignal {
    Port* port = nullptr;
    Net* net = nullptr;

    // Nothing found when the circuit has no object of the column's kind at
    // the column's name.
    static ColumnSignal find(const Circuit& circuit, const TestVectorField& column);
    // Whichever was found, for its width and the values it takes; null for
    // neither.
    const ValueHistory* history() const;
};
