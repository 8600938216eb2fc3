#pragma once

#include "TestSequence/EntrySerial.h"
#include "TestSequence/SequenceChange.h"

#include <string>
#include <unordered_map>
#include <vector>

class Circuit;
class TestSequence;

// How a test sequence follows its circuit through an edit. Before the edit,
// each entry is held by the object its name finds (a plain column and a
// static port by a port, a "%" column by a net, an options line by a
// component); after it, an entry whose name finds no object of its kind any
// more follows the object it was held by, under that object's new path, or
// goes when the object is gone too. Entries that named nothing before the
// edit, the example columns of a new sequence, the last input (a header
// without inputs does not read back) and new paths that a .tv file cannot
// carry keep their names: a run then names what is missing.
//
// An edit inside a sub-circuit changes its type, and the other instances of
// that type are made anew from the edited one, as are those of the types
// around it as far as the edit reaches (each circuit on the way down to the
// edited one refreshes its instances of the next one's type). Their objects
// are new ones, so an entry naming something inside one of them is held by
// the counterpart inside the edited circuit, and follows what happens to it
// there: a rename made in one instance renames the entries of every instance.
//
// Objects are held by their address and their id, and only compared, never
// read, until a search of the circuit finds the address again: an object
// made during the edit at the address of one deleted in it has another id.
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

    // What an entry names.
    enum class Kind { port, net, component };

private:
    struct Held {
        Kind kind;
        const void* object;
        std::string id;
        // How many leading elements of the entry's name lead to an instance
        // that stands for the edited circuit; 0 when it is held from the root.
        std::size_t mirrored;
    };

    std::vector<std::string> _edited_path;
    std::unordered_map<EntrySerial, Held> _held;
};
