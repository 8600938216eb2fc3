/*
 * Works out which entries of a test sequence to rename or remove after its circuit was edited. The
 * constructor must run before the edit, while the old names still find their objects, and hands
 * them to ObjectFollowing; changes runs afterwards, lists the entries again and matches them to
 * the held objects by serial, not by name or position. The sequence is only read: the outcome is
 * returned as a SequenceChange.
 */
#include "SequenceFollowing.h"

#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

namespace {

using Kind = ObjectFollowing::Kind;
using List = SequenceChange::List;

struct Entry {
    List list;
    Kind kind;
    std::string name;
    EntrySerial serial;
};

// Every entry that names an object, in the order of the file.
std::vector<Entry> entries_of(const TestSequence& sequence)
{
    std::vector<Entry> entries;
    if (const TestVectorHeader* header = sequence.header()) {
        for (const TestVectorField& input : header->inputs())
            entries.push_back({List::inputs, Kind::port, input.text, input.serial});
        for (const TestVectorField& output : header->outputs())
            entries.push_back({List::outputs, output.is_net ? Kind::net : Kind::port, output.text, output.serial});
    }
    for (const auto& assignment : sequence.port_assignments())
        entries.push_back({List::port_assignments, Kind::port, assignment->port_name(), assignment->serial()});
    for (const auto& options : sequence.component_options_list())
        entries.push_back({List::component_options, Kind::component, options->component_name(), options->serial()});
    // The example columns of a new sequence name no signal.
    std::erase_if(entries, [](const Entry& entry) { return entry.name == TestVectorHeader::example_title; });
    return entries;
}

std::vector<ObjectFollowing::Named> named_from(const TestSequence& sequence, EntrySerial first)
{
    // An entry with a serial below `first` is not held, so followed later answers "stays" for it,
    // even if its object is gone.
    std::vector<ObjectFollowing::Named> named;
    for (const Entry& entry : entries_of(sequence))
        if (entry.serial >= first)
            named.push_back({entry.serial, entry.kind, entry.name});
    return named;
}

bool writable(const Entry& entry, const std::string& path)
{
    // The checks throw an Error for a path that the entry's kind of line cannot hold; here that
    // becomes false, and the entry then keeps its old name.
    try {
        switch (entry.list) {
        case List::inputs:
        case List::outputs:
            check_column_name(path);
            break;
        case List::port_assignments:
            check_line_path("port", path);
            break;
        case List::component_options:
            check_line_path("component", path);
            break;
        }
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

SequenceFollowing::SequenceFollowing(const TestSequence& sequence, const Circuit& root, const Circuit& edited,
                                     EntrySerial first)
    : _objects(named_from(sequence, first), root, edited)
{
}

SequenceChange SequenceFollowing::changes(const TestSequence& sequence, const Circuit& root) const
{
    SequenceChange change;
    int inputs_left = sequence.header() ? sequence.header()->input_count() : 0;
    for (const Entry& entry : entries_of(sequence)) {
        const ObjectFollowing::Followed followed = _objects.followed(entry.serial, entry.name, root);
        switch (followed.outcome) {
        case ObjectFollowing::Outcome::stays:
            break;
        case ObjectFollowing::Outcome::gone:
            // The last input column is kept even when its port is gone. With two inputs both gone,
            // the first sees 2 and is removed, the second sees 1 and stays under its old name.
            // Example columns count too, although entries_of leaves them out.
            if (entry.list == List::inputs && inputs_left-- <= 1)
                break;
            change.remove(entry.list, entry.serial);
            break;
        case ObjectFollowing::Outcome::renamed:
            if (writable(entry, followed.path))
                change.rename(entry.list, entry.serial, entry.name, followed.path);
            break;
        }
    }
    return change;
}
