/*
 * Works out which entries a circuit object can be given in a test sequence, and adds or removes
 * entries through the table models of the editor. A step names a list and a place in it, while the
 * vector and options tables count columns and rows, so places are converted by counting the
 * entries the sequence holds now. Adding first asks again what is on offer, so a step chosen
 * before the circuit or sequence changed is refused if it no longer fits.
 */
#include "EditorAdditions.h"

#include "Support/SequenceEditorFixture.h"

#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "simulation/ComponentOptionTableModel.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <algorithm>

namespace {

using List = SequenceEntry::List;

// Tests for what the port is not, as the observed test does, so a port that is neither plain input
// nor plain output passes both.
bool driven(const Port& port)
{
    return port.get_direction() != PortDirection::Output;
}

bool observed(const Port& port)
{
    return port.get_direction() != PortDirection::Input;
}

bool named_in(const std::vector<SequenceEntry>& entries, List list, const std::string& name)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const SequenceEntry& entry) { return entry.list == list && entry.name == name; });
}

WalkStep addition(List list, Named kind, const std::string& path)
{
    WalkStep step;
    step.action = WalkStep::Action::add;
    step.list = list;
    step.kind = kind;
    step.name = path;
    return step;
}

int count_in(const std::vector<SequenceEntry>& entries, List list)
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [list](const SequenceEntry& entry) { return entry.list == list; }));
}

// The vector table's column for a place of the inputs or the outputs: time
// comes first, and a gap stands between the two.
int column_of(List list, int inputs, int place)
{
    // With two inputs, time is column 0, the inputs are 1 and 2, the gap is 3 and the first output
    // is 4 (2 + 2 + 0).
    return list == List::inputs ? 1 + place : inputs + 2 + place;
}

// The options table shows a row for each option of a line.
int first_row_of(const TestSequence& sequence, int line)
{
    int row = 0;
    for (int before = 0; before < line; ++before)
        row += sequence.component_options(before).option_count();
    return row;
}

} // namespace

std::vector<WalkStep> additions_for(const Circuit& root, const TestSequence& sequence, const std::string& path)
{
    const std::vector<SequenceEntry> entries = sequence_entries(sequence);
    std::vector<WalkStep> steps;
    if (const Port* port = root.find_port_by_path(path)) {
        // Each check looks at the opposite list only: a port that already has an input column is
        // still offered another one, but no static line.
        const bool static_line = named_in(entries, List::assignments, path);
        if (driven(*port) && !static_line)
            steps.push_back(addition(List::inputs, Named::port, path));
        if (driven(*port) && !named_in(entries, List::inputs, path))
            steps.push_back(addition(List::assignments, Named::port, path));
        if (observed(*port) && !static_line)
            steps.push_back(addition(List::outputs, Named::port, path));
    }
    // Not an alternative to the port above: a port and a net may share a path, and then both are
    // offered.
    if (root.find_net_by_path(path))
        steps.push_back(addition(List::outputs, Named::net, path));
    const Component* part = root.find_component_by_path(path);
    if (part && part != &root && !dynamic_cast<const Circuit*>(part))
        steps.push_back(addition(List::options, Named::part, path));
    return steps;
}

bool add_in_editor(const WalkStep& step, const Circuit& root, const TestSequence& sequence)
{
    const std::vector<WalkStep> offered = additions_for(root, sequence, step.name);
    // Place is left out of the comparison because every offer has place 0.
    if (std::none_of(offered.begin(), offered.end(), [&](const WalkStep& one) {
            return one.list == step.list && one.kind == step.kind;
        }))
        return false;
    const std::vector<SequenceEntry> entries = sequence_entries(sequence);
    // Place 5 in a list of two becomes 2, the end.
    const int place = std::min(step.place, count_in(entries, step.list));
    TestSequenceEditor& editor = SequenceEditorFixture::editor();
    const int inputs = count_in(entries, List::inputs);
    const int column = column_of(step.list, inputs, place);
    switch (step.list) {
    case List::inputs:
    case List::outputs:
        if (step.kind == Named::net)
            return editor.test_vector_model()->insert_signal(column, step.name, true);
        return editor.test_vector_model()->add_port_signal(column, step.name, root.find_port_by_path(step.name));
    case List::assignments:
        if (!editor.port_assign_model()->add_port(place, step.name))
            return false;
        break;
    case List::options:
        if (!editor.component_option_model()->add_component(first_row_of(sequence, place), step.name))
            return false;
        break;
    case List::traces:
        // The analyzer's, not the editor's.
        return false;
    }
    // Reached only for static lines and options lines; the vector table's calls have returned
    // their own result by now.
    editor.set_modified(true);
    return true;
}

bool remove_in_editor(const WalkStep& step, const TestSequence& sequence)
{
    const std::vector<SequenceEntry> entries = sequence_entries(sequence);
    const int inputs = count_in(entries, List::inputs);
    // The editor refuses the last input with a box; the analyzer's traces
    // are none of its lists.
    if (step.list == List::traces || step.place >= count_in(entries, step.list)
        || (step.list == List::inputs && inputs == 1))
        return false;
    TestSequenceEditor& editor = SequenceEditorFixture::editor();
    if (step.list == List::inputs || step.list == List::outputs)
        return editor.test_vector_model()->remove_signal(column_of(step.list, inputs, step.place));
    if (step.list == List::assignments) {
        if (!editor.port_assign_model()->remove_row(step.place))
            return false;
    } else {
        // An options line goes with its last option.
        const int row = first_row_of(sequence, step.place);
        // Counted before the first removal, since the line shrinks while the loop runs.
        const int options = sequence.component_options(step.place).option_count();
        if (options == 0)
            return false;
        // The row stays the same: after each removal the line's next option moves up into it.
        for (int option = 0; option < options; ++option)
            if (!editor.component_option_model()->remove_row(row))
                return false;
    }
    editor.set_modified(true);
    return true;
}
