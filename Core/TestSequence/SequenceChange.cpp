/*
 * Renames and removes entries of a test sequence in steps that can be given back. The helpers at
 * the top let one set of code work on all four lists, addressing an entry by list and index, while
 * a step knows it by serial and looks its index up each time. A removal moves the entry out of the
 * sequence into the step, which owns it until _give_back moves it back or drops it. The order in
 * which steps run is left to ReversibleSteps, which calls _make and _give_back.
 */
#include "SequenceChange.h"

namespace {

using List = SequenceChange::List;

// Without a header both column lists count as empty, which keeps the loops below from reaching
// naming_at, where the header is used unchecked.
int count(const TestSequence& sequence, List list)
{
    const TestVectorHeader* header = sequence.header();
    switch (list) {
    case List::inputs:
        return header ? header->input_count() : 0;
    case List::outputs:
        return header ? header->output_count() : 0;
    case List::port_assignments:
        return sequence.port_assignment_count();
    case List::component_options:
        return sequence.component_options_count();
    }
    return 0;
}

// What tells entries apart beside their serial: the name, and for an
// output whether it is a net column.
struct Naming {
    std::string name;
    bool is_net = false;
    EntrySerial serial = 0;

    bool same_signal(const Naming& other) const { return name == other.name && is_net == other.is_net; }
};

// The index must lie below count() for the same list, and for the column lists that also means
// that a header exists.
Naming naming_at(const TestSequence& sequence, List list, int i)
{
    switch (list) {
    case List::inputs: {
        const TestVectorField& input = sequence.header()->inputs()[static_cast<std::size_t>(i)];
        return {input.text, false, input.serial};
    }
    case List::outputs: {
        const TestVectorField& output = sequence.header()->outputs()[static_cast<std::size_t>(i)];
        return {output.text, output.is_net, output.serial};
    }
    case List::port_assignments:
        return {sequence.port_assignment(i).port_name(), false, sequence.port_assignment(i).serial()};
    case List::component_options:
        return {sequence.component_options(i).component_name(), false, sequence.component_options(i).serial()};
    }
    return {};
}

void rename_at(TestSequence& sequence, List list, int i, const std::string& name)
{
    // Only the name changes here; the entry keeps its serial, so later steps still find it.
    switch (list) {
    case List::inputs:
        sequence.header()->rename_input(i, name);
        break;
    case List::outputs:
        sequence.header()->rename_output(i, name);
        break;
    case List::port_assignments:
        sequence.port_assignment(i).set_port_name(name);
        break;
    case List::component_options:
        sequence.component_options(i).set_component_name(name);
        break;
    }
}

// The place of the entry with that serial; -1 when it is gone.
int find(const TestSequence& sequence, List list, EntrySerial entry)
{
    const int entries = count(sequence, list);
    for (int i = 0; i < entries; ++i)
        if (naming_at(sequence, list, i).serial == entry)
            return i;
    return -1;
}

// The serials of the list's entries, in order.
std::vector<EntrySerial> serials(const TestSequence& sequence, List list)
{
    std::vector<EntrySerial> all;
    const int entries = count(sequence, list);
    for (int i = 0; i < entries; ++i)
        all.push_back(naming_at(sequence, list, i).serial);
    return all;
}

// Renames the entry when it still has the name the step found it with.
void rename_entry(TestSequence& sequence, List list, EntrySerial entry, const std::string& from,
                  const std::string& to)
{
    // Looked up afresh for each step, since earlier steps and the user's edits shift indexes.
    // After a rename from "a" to "b", an entry the user has since called "c" fails the name test
    // in both directions.
    const int i = find(sequence, list, entry);
    if (i >= 0 && naming_at(sequence, list, i).name == from)
        rename_at(sequence, list, i, to);
}

// The counterpart of naming_at for an entry that a step holds and that stands in no list.
template <typename Taken>
Naming naming_of(const Taken& taken)
{
    if (const auto* column = std::get_if<TestSequence::TakenColumn>(&taken))
        return {column->column.text, column->column.is_net, column->column.serial};
    if (const auto* assignment = std::get_if<std::unique_ptr<PortAssignment>>(&taken))
        return {(*assignment)->port_name(), false, (*assignment)->serial()};
    const auto& options = std::get<std::unique_ptr<ComponentOptions>>(taken);
    return {options->component_name(), false, options->serial()};
}

// Whether the user has made an entry like the taken one since it was taken.
bool made_again_since(const TestSequence& sequence, List list, const Naming& taken, EntrySerial taken_at)
{
    const int entries = count(sequence, list);
    for (int i = 0; i < entries; ++i) {
        const Naming standing = naming_at(sequence, list, i);
        // With taken_at 20, a column of the same name with serial 21 counts as made again. One
        // with serial 5 stood beside the taken entry already and does not keep it from coming
        // back.
        if (standing.serial > taken_at && standing.same_signal(taken))
            return true;
    }
    return false;
}

} // namespace

SequenceChange::SequenceChange() = default;
SequenceChange::~SequenceChange() = default;
SequenceChange::SequenceChange(SequenceChange&&) noexcept = default;
SequenceChange& SequenceChange::operator=(SequenceChange&&) noexcept = default;

void SequenceChange::rename(List list, EntrySerial entry, const std::string& from, const std::string& to)
{
    // The pair of names marks the step as a rename; _make and _give_back test for it first.
    _steps.add(list, entry, std::make_pair(from, to), std::nullopt);
}

void SequenceChange::remove(List list, EntrySerial entry)
{
    _steps.add(list, entry, std::nullopt, std::nullopt);
}

void SequenceChange::apply(TestSequence& sequence)
{
    // Both directions are passed because applying can also mean giving back: undo_first puts a
    // later change in front, to be reverted before these steps are made.
    _steps.apply([&sequence](Step& step) { _make(sequence, step); },
                 [&sequence](Step& step) { _give_back(sequence, step); });
}

void SequenceChange::revert(TestSequence& sequence)
{
    _steps.revert([&sequence](Step& step) { _make(sequence, step); },
                  [&sequence](Step& step) { _give_back(sequence, step); });
}

void SequenceChange::append(SequenceChange&& later)
{
    _steps.append(std::move(later._steps));
}

void SequenceChange::undo_first(SequenceChange&& later)
{
    _steps.undo_first(std::move(later._steps));
}

void SequenceChange::_make(TestSequence& sequence, Step& step)
{
    if (step.renamed) {
        rename_entry(sequence, step.list, step.entry, step.renamed->first, step.renamed->second);
        return;
    }
    // The step already holds its entry; taking again would overwrite it.
    if (step.taken)
        return;
    const int i = find(sequence, step.list, step.entry);
    // A header without inputs does not read back: the last input stays.
    if (i < 0 || (step.list == List::inputs && count(sequence, step.list) == 1))
        return;
    // Must come before the entry is taken: i is its index in the list that still contains it.
    step.left = PlaceLeft(serials(sequence, step.list), i);
    // Drawing a serial marks the moment: entries standing now have smaller ones, entries made from
    // here on larger ones.
    step.taken_at = next_entry_serial();
    switch (step.list) {
    case List::inputs:
    case List::outputs:
        step.taken = sequence.take_column(step.list == List::inputs, i);
        break;
    case List::port_assignments:
        step.taken = sequence.take_port_assignment(i);
        break;
    case List::component_options:
        step.taken = sequence.take_component_options(i);
        break;
    }
}

void SequenceChange::_give_back(TestSequence& sequence, Step& step)
{
    if (step.renamed) {
        rename_entry(sequence, step.list, step.entry, step.renamed->second, step.renamed->first);
        return;
    }
    // Empty when _make found no entry or spared the last input, so there is nothing to put back.
    if (!step.taken)
        return;
    Taken taken = std::move(*step.taken);
    // A moved-from optional still counts as filled, and _make would then take the step for one
    // that holds its entry and skip the removal on the next apply.
    step.taken.reset();
    // Here the held entry is dropped on return. Its serial is then in no list, so making this step
    // again finds nothing and leaves the user's own entry alone.
    if (made_again_since(sequence, step.list, naming_of(taken), step.taken_at))
        return;
    // Worked out against the list as it is now; the index from the time of removal may be out of
    // date or past the end.
    const int place = step.left.in(serials(sequence, step.list));
    if (auto* column = std::get_if<TestSequence::TakenColumn>(&taken)) {
        // The column carries a place of its own from when it was taken, which the new one
        // replaces.
        column->place = place;
        sequence.put_column(*column);
    } else if (auto* assignment = std::get_if<std::unique_ptr<PortAssignment>>(&taken)) {
        sequence.insert_port_assignment(place, std::move(*assignment));
    } else {
        sequence.insert_component_options(place, std::move(std::get<std::unique_ptr<ComponentOptions>>(taken)));
    }
}
