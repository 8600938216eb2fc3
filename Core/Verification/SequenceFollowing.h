#pragma once

#include "TestSequence/SequenceChange.h"

class Circuit;
class TestSequence;

// What a test sequence must change to follow its circuit after an edit: a
// signal column, static port assignment or component options line whose name
// no object of its kind has any more (a plain column and a static port name a
// port, a "%" column a net, an options line a component) follows the object
// it is bound to, under that object's new path, or goes when the object is
// gone too. Entries that were never bound, the example columns of a new
// sequence, the last input (a header without inputs does not read back) and
// new paths that a .tv file cannot carry keep their names: a run then names
// what is missing. Nothing changes until the change is applied.
SequenceChange changes_following_circuit(const TestSequence& sequence, const Circuit& root);
