#include "SequenceFollowing.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

#include <utility>
#include <vector>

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

// Static ports name ports and options lines name components; either kind of
// line follows its object alike. `lines` holds each line's name and bound id.
void follow_lines(List list, const char* what, const std::vector<std::pair<std::string, std::string>>& lines,
                  bool (*names_object)(const Circuit&, const std::string&),
                  std::string (*path_of_id)(const Circuit&, const std::string&), const Circuit& root,
                  SequenceChange& change)
{
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        const auto& [name, id] = lines[static_cast<std::size_t>(i)];
        if (id.empty() || names_object(root, name))
            continue;
        const std::string path = path_of_id(root, id);
        if (path.empty())
            change.remove(list, i, name);
        else if (writable_line(what, path))
            change.rename(list, i, name, path);
    }
}

void follow_port_assignments(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& assignment : sequence.port_assignments())
        lines.emplace_back(assignment->port_name(), assignment->bound_id());
    follow_lines(
        List::port_assignments, "port", lines,
        [](const Circuit& circuit, const std::string& path) { return circuit.find_port_by_path(path) != nullptr; },
        [](const Circuit& circuit, const std::string& id) { return circuit.port_path_from_id(id); }, root, change);
}

void follow_component_options(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& options : sequence.component_options_list())
        lines.emplace_back(options->component_name(), options->bound_id());
    follow_lines(
        List::component_options, "component", lines,
        [](const Circuit& circuit, const std::string& path) { return circuit.find_component_by_path(path) != nullptr; },
        [](const Circuit& circuit, const std::string& id) { return circuit.component_path_from_id(id); }, root,
        change);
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
