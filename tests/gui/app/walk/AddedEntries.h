#pragma once

#include "SequenceEntries.h"

#include <cstddef>
#include <map>
#include <set>
#include <vector>

class Circuit;

// The entries the user added to the test sequence between steps of the
// history, and the points of the history that hold each; and those the user
// took out, which no step gives back.
//
// An entry made since the last edit, undo or redo is no part of any step. An
// edit follows it like any other entry, and it stands at every point before
// the edit. The next undo or redo keeps it where its name still finds an
// object of its kind, and then it stands at every point; where its object is
// gone, the entry goes with the step, and comes back when the step is taken
// the other way.
class AddedEntries {
public:
    // The sequence as last seen at a point, and when (by the walk's clock).
    struct Record {
        std::vector<SequenceEntry> entries;
        int clock = 0;
    };

    void made(EntrySerial serial, int clock);
    bool made_by_user(EntrySerial serial) const { return _made.count(serial) != 0; }
    // No step gives it back; the records that hold it keep it, as the texts
    // of their points do.
    void taken_out(EntrySerial serial) { _taken_out.insert(serial); }
    bool taken_out_by_user(EntrySerial serial) const { return _taken_out.count(serial) != 0; }
    bool took_out_any() const { return !_taken_out.empty(); }
    // An edit began: what was made since is part of the sequence it follows.
    void edit_begun();
    // Undo or redo leads to point `to` (from the point after it, or before
    // it when `forward`), where the root is now as the history holds it.
    // Gives the entries the sequence must hold then, from those it held
    // before the step and those it held when last seen at `to`: the
    // record speaks for every entry made before it was taken, this for those
    // made since. An entry a step gives back returns right after the
    // nearest entry before it there that stands, or first when none does.
    std::vector<SequenceEntry> take_step(const std::vector<SequenceEntry>& before, const Record& record,
                                         std::size_t to, bool forward, const Circuit& root);

private:
    enum class Stands { since_last_step, everywhere, from, up_to };
    struct Made {
        int clock = 0;
        Stands stands = Stands::since_last_step;
        // For `from` and `up_to`: the first or last point that holds it.
        std::size_t point = 0;
    };

    std::map<EntrySerial, Made> _made;
    std::set<EntrySerial> _taken_out;
};
