#pragma once

#include "TestSequence/EntrySerial.h"

#include <string>
#include <unordered_map>
#include <vector>

class Circuit;

// How a name of an object of a circuit follows the object through an edit:
// the entries of a test sequence and the traces of the signal analyzer each
// name one port, net or component by its dotted path from the root. Before
// the edit, each entry is held by the object of its kind that its path
// finds; after it, an entry whose path finds no object of its kind any more
// follows the object it was held by, under that object's new path, or goes
// when the object is gone too. An entry that named nothing before the edit
// keeps its name.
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
// An id alone tells nothing: the instances of one type share theirs, and a
// circuit read back from a snapshot has new ones.
class ObjectFollowing {
public:
    // What an entry names.
    enum class Kind { port, net, component };

    // An entry and what it names now.
    struct Named {
        EntrySerial entry;
        Kind kind;
        std::string path;
    };

    // Holds each entry by the object of its kind that its path finds now,
    // before anything moves; an entry whose path finds none is not held.
    // `edited` is the circuit the edit is made in: the root or a
    // sub-circuit inside it.
    ObjectFollowing(const std::vector<Named>& entries, const Circuit& root, const Circuit& edited);

    enum class Outcome { stays, renamed, gone };
    struct Followed {
        Outcome outcome = Outcome::stays;
        // The new path of a renamed entry.
        std::string path;
    };
    // What becomes of the entry, named by `path` now, with the circuit as it
    // is now: it stays when it held nothing or its path still finds an
    // object of its kind. The circuits may be new objects (an undo reads
    // the circuit back): the edited one is found again by its path.
    Followed followed(EntrySerial entry, const std::string& path, const Circuit& root) const;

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
