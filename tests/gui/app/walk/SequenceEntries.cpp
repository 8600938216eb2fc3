/*
 * Flattens a test sequence, or the analyzer's traces, into one list of plain entries, and predicts
 * from such a list what an edit of the circuit must leave of it. The prediction has two halves:
 * building a FollowingModel resolves the entries to the objects they name, and expected() looks
 * for those objects in the changed circuit. In between the model keeps pointers and ids; the
 * pointers serve as keys and are not followed after the edit. So the model must be built before
 * the edit begins, and expected() called once it has ended.
 */
#include "SequenceEntries.h"

#include "BaseObject.h"
#include "Circuit/Circuit.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

#include <map>
#include <utility>

namespace {

using List = SequenceEntry::List;

std::string cells(const TestSequence& sequence, bool input, int index)
{
    // Each cell is followed by a space, the last one too: H, L and H give "H L H ".
    std::string text;
    for (const auto& vector : sequence.vectors())
        text += (input ? vector->input(index) : vector->output(index)).text + " ";
    return text;
}

// Whether a sequence file can carry the path for the entry; the circuit
// file carries any path of a trace.
bool writable(const SequenceEntry& entry, const std::string& path)
{
    if (entry.list == List::traces)
        return true;
    // The rules refuse a path by throwing, and the refusal becomes false here.
    try {
        if (entry.list == List::inputs || entry.list == List::outputs)
            check_column_name(path);
        else
            check_line_path(entry.list == List::assignments ? "port" : "component", path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An instance path of one level "u1" gives "u1.", an empty one gives "". The dot at the end keeps
// "u1." from matching names under "u10.".
std::string prefix_of(const Circuit& circuit)
{
    std::string prefix;
    for (const std::string& level : circuit.get_instance_path())
        prefix += level + ".";
    return prefix;
}

} // namespace

const BaseObject* named_object(const Circuit& root, Named kind, const std::string& path)
{
    switch (kind) {
    case Named::port: return root.find_port_by_path(path);
    case Named::net: return root.find_net_by_path(path);
    case Named::part: return root.find_component_by_path(path);
    }
    return nullptr;
}

Named SequenceEntry::named() const
{
    // An options line names a part whatever `net` says; inputs and assignments are built with
    // `net` false and so name ports.
    if (list == List::options)
        return Named::part;
    return net ? Named::net : Named::port;
}

std::string SequenceEntry::text() const
{
    switch (list) {
    case List::inputs: return "input " + name + ": " + held;
    case List::outputs: return "output " + std::string(net ? "%" : "") + name + ": " + held;
    case List::assignments: return "assignment " + name + " = " + held;
    case List::options: return "options " + name + held;
    case List::traces: return "trace " + std::string(net ? "#" : "") + name;
    }
    return {};
}

std::vector<SequenceEntry> sequence_entries(const TestSequence& sequence)
{
    // The lists follow one another in the order of the List enum, which lets a caller find where a
    // list begins by comparing List values. Without a header there are no columns, but assignments
    // and options still come.
    std::vector<SequenceEntry> entries;
    if (const TestVectorHeader* header = sequence.header()) {
        for (int i = 0; i < header->input_count(); ++i)
            entries.push_back({List::inputs, header->input_name(i), false, cells(sequence, true, i),
                               header->inputs()[static_cast<std::size_t>(i)].serial});
        for (int o = 0; o < header->output_count(); ++o)
            entries.push_back({List::outputs, header->output_name(o), header->output_is_net(o),
                               cells(sequence, false, o), header->outputs()[static_cast<std::size_t>(o)].serial});
    }
    for (const auto& assignment : sequence.port_assignments())
        entries.push_back(
            {List::assignments, assignment->port_name(), false, assignment->value(), assignment->serial()});
    for (const auto& options : sequence.component_options_list()) {
        std::string held = "(";
        // A size above one means a pair already follows the parenthesis, so two options read
        // "(a=1, b=2)".
        for (const auto& [key, value] : options->options())
            held += (held.size() > 1 ? ", " : "") + key + "=" + value;
        entries.push_back({List::options, options->component_name(), false, held + ")", options->serial()});
    }
    return entries;
}

std::vector<SequenceEntry> trace_entries(const std::vector<AnalyzerTraces::Trace>& traces)
{
    std::vector<SequenceEntry> entries;
    for (const AnalyzerTraces::Trace& trace : traces)
        entries.push_back({List::traces, trace.path, trace.net, {}, trace.serial});
    return entries;
}

std::string entries_text(const std::vector<SequenceEntry>& entries)
{
    std::string text;
    for (const SequenceEntry& entry : entries)
        text += entry.text() + "\n";
    return text;
}

FollowingModel::FollowingModel(const TestSequence& sequence, const Circuit& root, const Circuit& shown)
    : FollowingModel(sequence_entries(sequence), root, shown)
{
}

FollowingModel::FollowingModel(std::vector<SequenceEntry> entries, const Circuit& root, const Circuit& shown)
    : _entries(std::move(entries)), _shown(&shown), _shown_type(shown.get_type()), _shown_is_root(&shown == &root)
{
    const std::string shown_prefix = prefix_of(shown);
    // The other instances of the shown circuit's type, by their paths.
    std::vector<std::string> others;
    if (!_shown_is_root)
        for (const CircuitObject& object : circuit_objects(root))
            if (object.kind == Named::part && object.path + "." != shown_prefix)
                if (const auto* instance = dynamic_cast<const Circuit*>(object.object))
                    if (instance->get_type() == _shown_type)
                        others.push_back(object.path + ".");
    for (const SequenceEntry& entry : _entries) {
        Before before;
        std::string path = entry.name;
        // With u1 shown and u2 of the same type, the entry "u2.g1" gets own_prefix "u2.",
        // shown_prefix "u1." and is looked up as "u1.g1". An entry outside the other instances
        // keeps its own path and empty prefixes.
        for (const std::string& other : others) {
            if (starts_with(path, other)) {
                before.own_prefix = other;
                before.shown_prefix = shown_prefix;
                path = shown_prefix + path.substr(other.size());
                break;
            }
        }
        // What the entry names, or its counterpart in the shown instance.
        if (named_object(root, entry.named(), entry.name))
            before.object = named_object(root, entry.named(), path);
        // The id is copied now, as the object may be gone when expected() needs it.
        if (before.object)
            before.id = before.object->id();
        _before.push_back(before);
    }
}

bool FollowingModel::_left_out(const Circuit& instance) const
{
    return !_shown_is_root && &instance != _shown && instance.get_type() == _shown_type;
}

std::vector<SequenceEntry> FollowingModel::expected(const Circuit& root) const
{
    // The objects still there; a new object at a removed one's address
    // has an id of its own.
    std::map<std::pair<const BaseObject*, std::string>, std::string> paths;
    for (const CircuitObject& object :
         circuit_objects(root, [this](const Circuit& instance) { return _left_out(instance); }))
        paths.emplace(std::make_pair(object.object, object.object->id()), object.path);

    std::vector<SequenceEntry> kept;
    int inputs_left = 0;
    for (const SequenceEntry& entry : _entries)
        inputs_left += entry.list == List::inputs;
    // Inputs go from the first, as the header keeps the last one left.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        SequenceEntry entry = _entries[i];
        const Before& before = _before[i];
        // Two things save an entry here although its object is gone: having named nothing before
        // the edit, and a name that finds an object of its kind now, such as one another object
        // has taken over.
        const bool lost = before.object && !named_object(root, entry.named(), entry.name)
                          && !paths.count({before.object, before.id});
        // If two input columns stand and both are lost, the first goes and brings inputs_left to
        // 1; the second then stays under its old name.
        if (lost && (entry.list != List::inputs || inputs_left > 1)) {
            inputs_left -= entry.list == List::inputs;
            continue;
        }
        const auto found = before.object ? paths.find({before.object, before.id}) : paths.end();
        if (found != paths.end() && !named_object(root, entry.named(), entry.name)) {
            std::string path = found->second;
            // The object was found in the shown instance, so the path is turned back: "u1.g9"
            // becomes "u2.g9" for an entry that stood under u2.
            if (!before.own_prefix.empty() && starts_with(path, before.shown_prefix))
                path = before.own_prefix + path.substr(before.shown_prefix.size());
            // A path the file cannot carry leaves the entry with its old name; it is kept, not
            // dropped.
            if (writable(entry, path))
                entry.name = path;
        }
        kept.push_back(entry);
    }
    return kept;
}
