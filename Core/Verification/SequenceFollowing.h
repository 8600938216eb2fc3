#pragma once

#include "ObjectFollowing.h"
#include "TestSequence/EntrySerial.h"
#include "TestSequence/SequenceChange.h"

class Circuit;
class TestSequence;

// How a test sequence follows its circuit through an edit (ObjectFollowing.h:
// a plain column and a static port name a port, a "%" column a net, an
// options line a component). Entries that named nothing before the edit,
// the example columns of a new sequence, the last input (a header without
// inputs does not read back) and new paths that a .tv file cannot carry keep
// their names: a run then names what is missing.
class SequenceFollowing {
public:
    // Holds the entries of the sequence made from serial `first` on, by
    // what their names find now. `edited` is the circuit the edit is made
    // in: the root or a sub-circuit inside it.
    SequenceFollowing(const TestSequence& sequence, const Circuit& root, const Circuit& edited,
                      EntrySerial first = 0);

    // What the sequence must change to follow the circuit as it is now;
    // nothing changes until the change is applied. The circuits may be new
    // objects (an undo reads the circuit back): the edited one is found
    // again by its path.
    SequenceChange changes(const TestSequence& sequence, const Circuit& root) const;

private:
    ObjectFollowing _objects;
};
