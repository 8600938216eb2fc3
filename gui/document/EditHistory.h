#pragma once

#include "TestSequence/SequenceChange.h"
#include "document/TraceChange.h"

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

// The document's undo steps, in the order the edits were made: one history
// for all its files. An edit changes the file of the level it is made on and
// may change others with it: a port renamed inside a sub-circuit imported from
// a file of its own changes the wires of the circuit that uses it, and one
// renamed at the node of such a sub-circuit changes the file it comes from.
// Each file keeps its numbered snapshots and its version; a step names the
// version of every file it changed, before and after, and undo and redo move
// all of them together, so the files always stand at the same point of the
// history.
//
// A step also holds what its edit changed in the test sequence and in the
// signal analyzer's traces, which the snapshots do not.
class EditHistory {
public:
    struct FileStep {
        int before = 0;
        int after = 0;
    };
    struct Step {
        // By the file's snapshot key.
        std::map<QString, FileStep> files;
        SequenceChange sequence;
        TraceChange traces;
    };

    bool can_step(bool forward) const { return forward ? _done < _steps.size() : _done > 0; }
    // Where the step that undo (redo) takes next stands; only when it can.
    std::size_t next(bool forward) const { return forward ? _done : _done - 1; }
    Step& at(std::size_t index) { return _steps[index]; }
    const Step& at(std::size_t index) const { return _steps[index]; }
    // Undo (redo) took its step.
    void stepped(bool forward) { forward ? ++_done : --_done; }

    // A new edit starts another branch: the steps that undo left for redo go,
    // and are given for their snapshots to be removed.
    std::vector<Step> drop_redo_steps();
    void add(Step step);
    void clear();
    // Another test sequence, and with it the traces stored for it: what the
    // steps did to the old ones is no use.
    void forget_sequence_changes();
    // Changes whenever steps are added or dropped: a step held apart while
    // it is taken goes back only where the history is still the one it left.
    std::size_t revision() const { return _revision; }

private:
    std::vector<Step> _steps;
    // How many steps stand, the first ones; the rest are for redo.
    std::size_t _done = 0;
    std::size_t _revision = 0;
};
