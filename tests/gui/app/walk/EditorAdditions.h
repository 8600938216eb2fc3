#pragma once

#include "WalkStep.h"

#include <string>
#include <vector>

class Circuit;
class TestSequence;

// What a user adds in the test-sequence editor once the element dialog has
// given the object, at a place of the list; and what the user takes out
// there with the Remove buttons.

// The additions for the object at `path` from the root that the editor takes
// without a refusal: an input column or a static line for a port a sequence
// may drive (not both of one port), an output column for a port it may
// observe (not one with a static line) or for a net, an options line for a
// part that is no sub-circuit. Each at place 0.
std::vector<WalkStep> additions_for(const Circuit& root, const TestSequence& sequence, const std::string& path);

// Adds the entry through the editor's own models, as the editor does, at its
// place or at the end of a list that holds fewer. False where the editor
// would not take it now (its object gone, a namesake of the other list
// standing).
bool add_in_editor(const WalkStep& step, const Circuit& root, const TestSequence& sequence);

// Takes the entry at the step's place of its list out through the editor's
// own models (an options line one option after the other). False where the
// list holds none there, or where the editor would refuse (the last input).
bool remove_in_editor(const WalkStep& step, const TestSequence& sequence);
