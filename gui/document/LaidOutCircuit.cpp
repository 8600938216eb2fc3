/*
 * Builds, copies, edits and saves the circuits of the document tree. create_from_spec makes one
 * from a parsed file, then reads its layout and its signal analyzer lists; the copy constructor
 * carries lock, layout and version count over to further copies. After an edit,
 * propagate_to_instances takes the change up through the ancestors. write_files puts circuit and
 * layout on disk and only then brings the saved version and the stored lists level with the
 * current ones, which are what has_unsaved_changes compares. Copies of an external sub-circuit
 * share one version count, so a save through one shows in the others.
 */
#include "document/LaidOutCircuit.h"

#include "BuildInfo.h"
#include "Circuit/CircuitFileWriter.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "document/DocumentUser.h"
#include "document/FileSetSave.h"
#include "document/NodeLayout.h"
#include "document/NetStub.h"

#include <ctime>

namespace {

// Pieces between delimiters; an empty piece counts, nothing follows a final
// delimiter, and an empty text has no pieces.
std::vector<std::string> cut(const std::string& text, char delimiter)
{
    // "a,b," gives "a" and "b", while ",a" gives "" and "a". The signal analyzer text ends each
    // entry with its delimiter, so a final one must not add an empty piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Equal but for empty lists, which a file does not give back.
bool same_lists(const LaidOutCircuit::SignalAnalyzerLists& a, const LaidOutCircuit::SignalAnalyzerLists& b)
{
    const auto filled = [](const LaidOutCircuit::SignalAnalyzerLists& lists) {
        LaidOutCircuit::SignalAnalyzerLists kept;
        for (const auto& [key, list] : lists)
            if (!list.empty())
                kept.emplace(key, list);
        return kept;
    };
    return filled(a) == filled(b);
}

std::string local_time_text()
{
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    if (!ctime_r(&now, text))
        return {};
    std::string result(text);
    // ctime ends its text with a newline.
    if (!result.empty())
        result.pop_back();
    return result;
}

}

LaidOutCircuit::LaidOutCircuit(const std::string& type_name, const std::string& instance_name, Circuit* parent)
    : Circuit(type_name, instance_name, parent)
{
}

LaidOutCircuit::LaidOutCircuit(const Circuit& source, Circuit* parent, CircuitCopyRole role)
    : Circuit(source, parent, role)
{
    // layout_to_json is not const, as it may add empty records, so the source's constness is cast
    // away here. A source that is a plain Circuit gives null and leaves the defaults: locked, with
    // a version count of its own.
    auto* laid_out = const_cast<LaidOutCircuit*>(dynamic_cast<const LaidOutCircuit*>(&source));
    if (laid_out && source.is_external_subcircuit())
        _versions = laid_out->_versions;
    if (!laid_out || !laid_out->has_dict("view"))
        return;
    _lock_flag = laid_out->_lock_flag;
    // An empty _stand_in_layout means "drawn as the declaration is", so a copy of the declaration
    // itself stores nothing, while a copy of another circuit stores that circuit's layout.
    if (is_stand_in()) {
        if (laid_out->is_stand_in())
            _stand_in_layout = laid_out->_stand_in_layout;
        else if (laid_out != type_declaration())
            _stand_in_layout = laid_out->layout_to_json();
        return;
    }
    if (laid_out->is_stand_in()) {
        // The contents are the declaration's, drawn as it draws them unless
        // the stand-in says otherwise.
        auto* declaration = const_cast<LaidOutCircuit*>(
            dynamic_cast<const LaidOutCircuit*>(laid_out->type_declaration()));
        if (declaration && declaration->has_dict("view"))
            load_layout(declaration->layout_to_json());
        if (!laid_out->_stand_in_layout.isEmpty())
            load_layout(laid_out->_stand_in_layout);
        return;
    }
    // Converting the layout only makes missing empty records present in the
    // source; nothing the source shows changes.
    load_layout(laid_out->layout_to_json());
}

LaidOutCircuit::~LaidOutCircuit() = default;

std::unique_ptr<LaidOutCircuit> LaidOutCircuit::create_from_spec(const CircuitSpec* spec,
                                                                 const std::string& instance_name, Circuit* parent,
                                                                 SimLog* log_sink, DocumentUser* user)
{
    auto circuit = std::make_unique<LaidOutCircuit>(spec->get_name(), instance_name, parent);
    circuit->set_log_sink(log_sink);
    circuit->set_user(user);
    circuit->build_from_spec(spec);
    circuit->_import_layout(spec);
    // The lists are read from the metadata, so this has to follow the build. Keeping the same
    // lists as the stored ones makes a fresh circuit start with no unsaved lists.
    circuit->_read_signal_analyzer_ports();
    circuit->_stored_signal_analyzer_ports = circuit->_signal_analyzer_ports;
    return circuit;
}

DocumentUser* LaidOutCircuit::user() const
{
    // The search runs anew at each call, so a user set on the root also serves sub-circuits added
    // later. It ends at a parent that is no LaidOutCircuit.
    for (const LaidOutCircuit* circuit = this; circuit; circuit = circuit->get_parent_circuit())
        if (circuit->_user)
            return circuit->_user;
    return nullptr;
}

LaidOutCircuit* LaidOutCircuit::get_parent_circuit() const
{
    return dynamic_cast<LaidOutCircuit*>(get_parent());
}

Circuit* LaidOutCircuit::clone(const Circuit& source, Circuit* parent, CircuitCopyRole role) const
{
    return new LaidOutCircuit(source, parent, role);
}

Circuit* LaidOutCircuit::create_declaration(const CircuitSpec* spec, Circuit* parent)
{
    // The unique_ptr owns the declaration until it is complete, so an Error from the build or the
    // layout import frees it. The type name serves as instance name too, and the caller takes over
    // the released object.
    auto declaration = std::make_unique<LaidOutCircuit>(spec->get_name(), spec->get_name(), parent);
    declaration->build_from_spec(spec);
    declaration->_import_layout(spec);
    return declaration.release();
}

Circuit* LaidOutCircuit::find_declaration(const std::string& type_name) const
{
    return Circuit::find_declaration(type_name);
}

bool LaidOutCircuit::is_read_only() const
{
    return is_inside_external_definition() && _lock_flag;
}

void LaidOutCircuit::set_locked_for_type(bool locked, const std::string& type_name)
{
    for (Component* component : get_components()) {
        auto* circuit = dynamic_cast<LaidOutCircuit*>(component);
        if (circuit && circuit->get_type() == type_name)
            circuit->_lock_flag = locked;
    }
}

NetStub* LaidOutCircuit::add_net_stub()
{
    return add_net_stub_with_id(NetStub::make_id());
}

NetStub* LaidOutCircuit::add_net_stub_with_id(const std::string& id)
{
    auto stub = std::make_unique<NetStub>(id);
    NetStub* result = stub.get();
    _register_net_stub(std::move(stub));
    return result;
}

void LaidOutCircuit::_register_net_stub(std::unique_ptr<NetStub> stub)
{
    const std::string id = stub->get_id();
    if (_net_stubs.contains(id))
        throw Error("Ooops! Duplicate netstubs with id %s detected", id.c_str());
    _net_stubs.emplace(id, std::move(stub));
}

void LaidOutCircuit::remove_net_stub(NetStub* stub)
{
    // A stub of another circuit could bear the same id, so the pointers are compared as well.
    // Erasing deletes the stub, and the caller's pointer is dead afterwards.
    auto it = _net_stubs.find(stub->get_id());
    if (it != _net_stubs.end() && it->second.get() == stub)
        _net_stubs.erase(it);
}

std::map<std::string, NetStub*> LaidOutCircuit::get_net_stubs() const
{
    std::map<std::string, NetStub*> stubs;
    for (const auto& [id, stub] : _net_stubs)
        stubs.emplace(id, stub.get());
    return stubs;
}

bool LaidOutCircuit::has_unsaved_changes() const
{
    const LaidOutCircuit* circuit = this;
    // A local sub-circuit is written inside its parent's file, so its own counters do not decide:
    // for local C inside local B inside file circuit A, the answer is A's.
    while (!circuit->is_root() && circuit->is_local_subcircuit()) {
        const LaidOutCircuit* parent = circuit->get_parent_circuit();
        if (!parent)
            break;
        circuit = parent;
    }
    return circuit->_versions->current != circuit->_versions->saved
           || !same_lists(circuit->_signal_analyzer_ports, circuit->_stored_signal_analyzer_ports);
}

std::vector<std::string>& LaidOutCircuit::get_signal_analyzer_ports(const std::string& key)
{
    return _signal_analyzer_ports[key];
}

void LaidOutCircuit::set_signal_analyzer_ports(const std::string& key, const std::vector<std::string>& ports)
{
    _signal_analyzer_ports[key] = ports;
}

std::string LaidOutCircuit::_signal_analyzer_ports_text() const
{
    // The lists clk = {a, b} and rst = {} become "clk:a,b,;rst:;". The reader splits at ';', ':'
    // and ',', so keys and port names must hold none of these.
    std::string text;
    for (const auto& [key, ports] : _signal_analyzer_ports) {
        text += key + ":";
        for (const std::string& port : ports)
            text += port + ",";
        text += ";";
    }
    return text;
}

void LaidOutCircuit::_read_signal_analyzer_ports()
{
    _signal_analyzer_ports.clear();
    for (const std::string& piece : cut(get_metadata("SignalAnalyzerPorts"), ';')) {
        const std::vector<std::string> parts = cut(piece, ':');
        // An empty list was written as "rst:", which cuts into one piece, so it is dropped here,
        // as is "a:b:c" with its three.
        if (parts.size() == 2)
            _signal_analyzer_ports[parts[0]] = cut(parts[1], ',');
    }
}

void LaidOutCircuit::propagate_to_instances()
{
    LaidOutCircuit* child = this;
    for (LaidOutCircuit* ancestor = get_parent_circuit(); ancestor; ancestor = ancestor->get_parent_circuit()) {
        std::map<std::string, QJsonObject> node_layouts;
        // Refreshing the declaration replaces instances by new objects, so their drawing is
        // recorded first, under the names, which outlive them.
        for (Component* component : ancestor->get_components())
            node_layouts[component->get_name()] = NodeLayout::to_json(*component);
        ancestor->refresh_declaration(child);
        for (Component* component : ancestor->get_components()) {
            auto kept = node_layouts.find(component->get_name());
            // The false leaves the inside of an instance alone: it now comes from the edited
            // definition, while the record taken before still describes the old one. A component
            // with no kept record gets an empty one.
            NodeLayout::apply_json(kept != node_layouts.end() ? kept->second : QJsonObject(), *component, false);
        }
        // The ancestor has changed as well, so it is the definition to hand to the next level up:
        // for C in B in A, B takes in C, then A takes in B.
        child = ancestor;
    }
}

std::optional<std::string> LaidOutCircuit::write_files()
{
    _require_file_circuit();
    const std::string path = get_resolved_file_path();
    // get_layout_path may change the "Layout" metadata, so it has to run before the circuit is
    // written; otherwise the circuit file could name another layout than the one written with it.
    const QString layout_path = get_layout_path(path);
    _write_circuit_file(path, false);
    std::optional<std::string> failure;
    try {
        _write_layout_file(layout_path);
    } catch (const Error& error) {
        failure = error.message;
    }
    set_layout_file_path(layout_path);
    // After a failed layout write both stay as they were, so what was unsaved before the call
    // still counts as unsaved.
    if (!failure) {
        _versions->saved = _versions->current;
        _stored_signal_analyzer_ports = _signal_analyzer_ports;
    }
    return failure;
}

bool LaidOutCircuit::save()
{
    FileSetSave alone;
    if (!alone.save(*this))
        return false;
    alone.commit();
    return true;
}

void LaidOutCircuit::save_circuit_file(const QString& path)
{
    // The versions and the stored lists are left alone, so the circuit counts as unsaved just as
    // it did before.
    _write_circuit_file(path.toStdString(), false);
}

void LaidOutCircuit::_write_circuit_file(const std::string& path, bool snapshot)
{
    // The line tells when the circuit's text was made: an unchanged circuit
    // saved again keeps it, so that the file stays the same to the byte.
    if (has_unsaved_changes() || get_metadata("CreateInfo").empty())
        set_metadata("CreateInfo", format_message("Generated by Tavrion v.%s at %s", TAVRION_VERSION,
                                                  local_time_text().c_str()));
    set_metadata("SignalAnalyzerPorts", _signal_analyzer_ports_text());
    CircuitFileWriter(this, snapshot ? CircuitFileWriter::Declarations::all : CircuitFileWriter::Declarations::used)
        .write(path, false);
}

void LaidOutCircuit::_require_file_circuit() const
{
    if (get_enclosing_file_circuit() != this)
        throw Error("Programming Error: This operation can only be performed on file circuoits.");
}

void LaidOutCircuit::report_degenerate_nets(const std::string& action_name)
{
    for (const Net* net : get_nets()) {
        const PortList& ports = net->get_ports();
        if (ports.size() >= 2)
            continue;
        // This runs before the user is looked up, so the dump appears even where there is no one
        // to tell. The loop then goes on to the next net instead of returning, so later nets are
        // dumped too.
        dump(true);
        DocumentUser* told = user();
        if (!told)
            continue;
        if (ports.empty())
            told->warning("Empty net",
                          format_message("That operation (%s) left net '%s' empty (i.e. with no ports) in circuit '%s'\n"
                                         "I've printed that net to stdout. It will be omitted when the circuit is "
                                         "saved.",
                                         action_name.c_str(), net->get_name().c_str(), get_name().c_str()));
        else
            told->warning("Strange net",
                          format_message("An internal bug caused the operation (%s) the leave the net '%s' with only "
                                         "one port ('%s') in circuit '%s'\nI've printed that net to stdout. You may "
                                         "want to manually disconnect that port.",
                                         action_name.c_str(), net->get_name().c_str(),
                                         ports.front()->get_name().c_str(), get_name().c_str()));
    }
    for (Component* component : get_components())
        if (auto* circuit = dynamic_cast<LaidOutCircuit*>(component))
            circuit->report_degenerate_nets(action_name);
}
