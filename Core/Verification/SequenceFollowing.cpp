#include "SequenceFollowing.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

namespace {

using List = SequenceChange::List;

bool writable_column(const std::string& path)
{
    try {
        check_column_name(path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool writable_line(const char* what, const std::string& path)
{
    try {
        check_line_path(what, path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

// Each list is walked from its end, so that the places of the entries still
// to come hold while the change is applied in the same order.
void follow_signals(const TestVectorHeader& header, const Circuit& root, SequenceChange& change)
{
    for (int o = header.output_count() - 1; o >= 0; --o) {
        const std::string name = header.output_name(o);
        const std::string id = header.output_bound_id(o);
        if (name == TestVectorHeader::example_title || id.empty() || root.find_port_by_path(name)
            || root.find_net_by_path(name))
            continue;
        std::string path = root.port_path_from_id(id);
        if (path.empty())
            path = root.net_path_from_id(id);
        if (path.empty())
            change.remove(List::outputs, o, name);
        else if (writable_column(path))
            change.rename(List::outputs, o, name, path);
    }
    int inputs_left = header.input_count();
    for (int i = header.input_count() - 1; i >= 0; --i) {
        const std::string name = header.input_name(i);
        const std::string id = header.input_bound_id(i);
        if (name == TestVectorHeader::example_title || id.empty() || root.find_port_by_path(name))
            continue;
        const std::string path = root.port_path_from_id(id);
        if (path.empty()) {
            if (inputs_left > 1) {
                change.remove(List::inputs, i, name);
                --inputs_left;
            }
        } else if (writable_column(path)) {
            change.rename(List::inputs, i, name, path);
        }
    }
}

void follow_port_assignments(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    for (int row = sequence.port_assignment_count() - 1; row >= 0; --row) {
        const PortAssignment& assignment = sequence.port_assignment(row);
        if (assignment.bound_id().empty() || root.find_port_by_path(assignment.port_name()))
            continue;
        const std::string path = root.port_path_from_id(assignment.bound_id());
        if (path.empty())
            change.remove(List::port_assignments, row, assignment.port_name());
        else if (writable_line("port", path))
            change.rename(List::port_assignments, row, assignment.port_name(), path);
    }
}

void follow_component_options(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    for (int line = sequence.component_options_count() - 1; line >= 0; --line) {
        const ComponentOptions& options = sequence.component_options(line);
        if (options.bound_id().empty() || root.find_component_by_path(options.component_name()))
            continue;
        const std::string path = root.component_path_from_id(options.bound_id());
        if (path.empty())
            change.remove(List::component_options, line, options.component_name());
        else if (writable_line("component", path))
            change.rename(List::component_options, line, options.component_name(), path);
    }
}

} // namespace

SequenceChange changes_following_circuit(const TestSequence& sequence, const Circuit& root)
{
    SequenceChange change;
    if (const TestVectorHeader* header = sequence.header())
        follow_signals(*header, root, change);
    follow_port_assignments(sequence, root, change);
    follow_component_options(sequence, root, change);
    return change;
}
