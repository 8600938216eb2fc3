#include "SequenceFollowing.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

#include <optional>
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

// What an entry names and is bound to: a port (an input, a plain output
// column, a static port), a net (a "%" column) or a component (an options
// line). An entry follows only an object of its own kind: a net named as the
// port at its end neither holds a port column in place nor takes it over.
struct Kind {
    bool (*names)(const Circuit& root, const std::string& path);
    std::string (*path_of_id)(const Circuit& root, const std::string& id);
};

const Kind port{[](const Circuit& root, const std::string& path) { return root.find_port_by_path(path) != nullptr; },
                [](const Circuit& root, const std::string& id) { return root.port_path_from_id(id); }};
const Kind net{[](const Circuit& root, const std::string& path) { return root.find_net_by_path(path) != nullptr; },
               [](const Circuit& root, const std::string& id) { return root.net_path_from_id(id); }};
const Kind component{
    [](const Circuit& root, const std::string& path) { return root.find_component_by_path(path) != nullptr; },
    [](const Circuit& root, const std::string& id) { return root.component_path_from_id(id); }};

// Where an entry goes: nothing while its kind still has an object of its
// name (ids need not be unique, and a circuit read back from a file may give
// its objects new ones), else the path of the object it is bound to, empty
// when that is gone too.
std::optional<std::string> followed_path(const Kind& kind, const std::string& name, const std::string& id,
                                         const Circuit& root)
{
    if (id.empty() || kind.names(root, name))
        return std::nullopt;
    return kind.path_of_id(root, id);
}

// Each list is walked from its end, so that the places of the entries still
// to come hold while the change is applied in the same order.
void follow_signals(const TestVectorHeader& header, const Circuit& root, SequenceChange& change)
{
    for (int o = header.output_count() - 1; o >= 0; --o) {
        const std::string name = header.output_name(o);
        if (name == TestVectorHeader::example_title)
            continue;
        const bool is_net = header.output_is_net(o);
        const std::optional<std::string> path =
            followed_path(is_net ? net : port, name, header.output_bound_id(o), root);
        if (!path)
            continue;
        const List list = is_net ? List::net_outputs : List::outputs;
        if (path->empty())
            change.remove(list, o, name);
        else if (writable_column(*path))
            change.rename(list, o, name, *path);
    }
    int inputs_left = header.input_count();
    for (int i = header.input_count() - 1; i >= 0; --i) {
        const std::string name = header.input_name(i);
        if (name == TestVectorHeader::example_title)
            continue;
        const std::optional<std::string> path = followed_path(port, name, header.input_bound_id(i), root);
        if (!path)
            continue;
        if (path->empty()) {
            if (inputs_left > 1) {
                change.remove(List::inputs, i, name);
                --inputs_left;
            }
        } else if (writable_column(*path)) {
            change.rename(List::inputs, i, name, *path);
        }
    }
}

// `lines` holds each line's name and bound id.
void follow_lines(List list, const char* what, const Kind& kind,
                  const std::vector<std::pair<std::string, std::string>>& lines, const Circuit& root,
                  SequenceChange& change)
{
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        const auto& [name, id] = lines[static_cast<std::size_t>(i)];
        const std::optional<std::string> path = followed_path(kind, name, id, root);
        if (!path)
            continue;
        if (path->empty())
            change.remove(list, i, name);
        else if (writable_line(what, *path))
            change.rename(list, i, name, *path);
    }
}

void follow_port_assignments(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& assignment : sequence.port_assignments())
        lines.emplace_back(assignment->port_name(), assignment->bound_id());
    follow_lines(List::port_assignments, "port", port, lines, root, change);
}

void follow_component_options(const TestSequence& sequence, const Circuit& root, SequenceChange& change)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& options : sequence.component_options_list())
        lines.emplace_back(options->component_name(), options->bound_id());
    follow_lines(List::component_options, "component", component, lines, root, change);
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
