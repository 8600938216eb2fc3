#pragma once

#include "Circuit/CircuitCopyRole.h"
#include "Circuit/CircuitNameIndex.h"
#include "Circuit/ComponentList.h"
#include "Circuit/NetFactory.h"
#include "Circuit/NetSide.h"
#include "Circuit/PortDirection.h"
#include "Comment.h"
#include "Components/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CircuitSpec;
class MetaDataLine;
class Net;
class NetLine;
class ParaMap;
class PinLine;
class Port;
class PortLine;
class SimLog;
class UnitLine;

// A component made of other components and the nets that join them: the unit
// of hierarchy. The root circuit is the whole design; a circuit that is an
// instance inside another is a sub-circuit; a declaration is a circuit its
// parent keeps as the template from which instances of its type are cloned.
//
// A declaration is held once: an instance cloned from it reads the
// declarations below from it instead of holding copies of its own (see the
// copy constructor). A declaration holds its instances of the types it
// declares as stand-ins: circuits with the ports of their type and nothing
// inside, which a copy of the declaration made for use builds from the
// declarations of their types. So a declaration costs its own parts and a
// level in use its own parts, however deep either lies.
//
// Ownership: a circuit owns every component and declaration it created or
// cloned (its owned-components list), whether or not it is still an instance
// or a declaration, its comments and, through its net factory, its nets.
// Taking an instance or a declaration out of a list only unlinks it, so an
// edit can be undone by putting the same object back. Refreshing a
// declaration is the exception: it deletes the declaration and the instances
// it replaced, so that an editor that refreshes after every edit keeps its
// memory flat.
//
// Own ports join an inside net of this circuit; ports of instances join nets
// of this circuit on their outside. A value crosses the boundary in the same
// simulated time step: an own Input hands its value to its inside net through
// `input_changed` and `evaluate`; an inside net sets an own Output, which
// drives the parent's net.
//
// Dotted paths: "a.b.c" names, from this circuit down, the instances "a" and
// "b" and then the component, port or net "c"; a bare name is this circuit's
// own port or net.
class Circuit : public Component {
public:
    Circuit(const std::string& instance_name, Circuit* parent); // between runs
    Circuit(const std::string& type_name, const std::string& instance_name, Circuit* parent); // between runs
    // A copy of the source's instances, nets, declarations, comments, import
    // paths and file path under the given parent; not its metadata nor its
    // log sink. The contents of a stand-in are those of its type's
    // declaration. The role says what the copy is to be:
    // - an instance that the role's maker keeps, of a type the maker
    //   declares: it reads its declarations from that declaration, as every
    //   instance of the type does, instead of holding copies of them
    //   (otherwise each level would copy the declarations below it once more
    //   for every instance, and a copy would cost twice the level below); and
    //   when the maker is a declaration, the copy is a stand-in;
    // - a declaration: it holds copies of the source's declarations, and its
    //   instances of the types it declares are stand-ins;
    // - anything else (no maker, or one that declares no such type): it
    //   holds copies of the source's declarations and builds its instances
    //   whole.
    Circuit(const Circuit& source, Circuit* parent, CircuitCopyRole role = {}); // between runs
    Circuit& operator=(const Circuit&) = delete;
    ~Circuit() override; // between runs

    // Tells every instance that this circuit is its parent.
    void attached_to_circuit(Component* circuit) override; // between runs
    void reset() override; // simulation thread
    void start(int end_time) override; // simulation thread
    // Hands the value of every own Input port to its inside net, now.
    void evaluate(int time) override; // simulation thread
    void evaluate(int time, Port* port) override; // simulation thread
    std::vector<std::string> parameter_names() const override; // any thread
    void input_changed(Port* port, const Value& old_value, const Value& new_value,
                       int time) override; // simulation thread
    // Takes every instance and every own port off the outside nets and
    // deletes the nets of this circuit that have no port left.
    void disconnect_ports() override; // between runs
    void apply_parameters() override; // simulation thread
    // The sink nearest the root: the parent's when it has one, else this
    // circuit's own.
    SimLog* log_sink() const override; // any thread

    // A copy of the source under the parent, of the receiver's class (see
    // the copy constructor for the role).
    virtual Circuit* clone(const Circuit& source, Circuit* parent, CircuitCopyRole role) const; // between runs
    // A new declaration built from an inline or imported circuit of a file;
    // the caller owns it.
    virtual Circuit* create_declaration(const CircuitSpec* spec, Circuit* parent); // between runs
    // The first declaration whose type name equals the argument exactly.
    virtual Circuit* find_declaration(const std::string& type_name) const; // any thread

    // Building from a circuit file read into a spec tree: declarations, then
    // units, ports, pins, nets, metadata, import paths and comments. A failure
    // leaves the circuit partly built. The spec is read only while building;
    // the circuit keeps the file path it answered, so the spec may be freed.
    void build_from_spec(const CircuitSpec* spec); // between runs
    void build_contents(const CircuitSpec* spec); // between runs
    void add_declaration_from_spec(const CircuitSpec* spec); // between runs
    void add_units_from_line(const UnitLine& line); // between runs
    void add_ports_from_line(const PortLine& line); // between runs
    void add_pins_from_line(const PinLine& line); // between runs
    void add_nets_from_line(const NetLine& line); // between runs
    Port* create_own_port(const std::string& token, int width, PortDirection direction, const std::string& file_path,
                          int line_number); // between runs
    // Splits "q(ztr=off)" into the name "q" and its options; "" for a token
    // that is no port name.
    static std::string split_port_spec(const std::string& token, ParaMap& options); // any thread

    const std::vector<Component*>& get_components() const { return _instances; } // any thread
    std::size_t component_count() const { return _instances.size(); } // any thread
    const std::vector<Net*>& get_nets() const { return _nets; } // any thread
    // The declarations that serve this circuit: its own, or, for an instance
    // that reads them from the declaration of its type, that declaration's.
    const std::vector<Circuit*>& get_declarations() const; // any thread
    // Only those this circuit holds itself, each held by exactly one circuit:
    // a walk over these meets every declaration once.
    const std::vector<Circuit*>& held_declarations() const { return _declarations; } // any thread
    // Gives an instance that reads its declarations from its type's
    // declaration copies of them to hold, before an edit that must change
    // them for this circuit alone (until a refresh makes it the declaration).
    // Every edit of the declaration list does this itself. A stand-in has
    // no declarations to change and keeps reading its type's.
    void hold_own_declarations(); // between runs
    // A sub-circuit instance inside a declaration that holds only the ports
    // of its type (see the class comment): it is never simulated, and a path
    // ends at its ports.
    bool is_stand_in() const { return _stand_in; } // any thread
    // For an instance that reads its declarations from its maker's
    // declaration of its type, a stand-in among them, that declaration;
    // null for any other circuit.
    const Circuit* type_declaration() const; // any thread
    bool has_declaration(const std::string& type_name) const // any thread
    {
        return find_declaration(type_name) != nullptr;
    }
    bool has_declaration_object(const Circuit* declaration) const; // any thread
    const ComponentList& get_owned_components() const { return _owned_components; } // any thread
    const std::set<std::string>& get_import_paths() const { return _import_paths; } // any thread
    const std::vector<std::unique_ptr<Comment>>& get_comments() const { return _comments; } // any thread
    std::size_t comment_count() const { return _comments.size(); } // any thread
    Comment* get_comment(std::size_t index) const { return _comments[index].get(); } // any thread
    void set_log_sink(SimLog* sink) { _log_sink = sink; } // between runs
    bool is_root() const { return get_parent() == nullptr; } // any thread
    // Whether b is a or one of a's ancestors.
    static bool is_same_or_ancestor(const Component* a, const Component* b); // any thread

    void set_file_path(const std::string& path) { _file_path = path; } // between runs
    void clear_file_path() { _file_path.clear(); } // between runs
    // The own file path; for a circuit without one that was built from a
    // circuit file, the path of that file.
    std::string get_file_path() const { return _file_path.empty() ? _built_from_file : _file_path; } // any thread

    // Where the circuit's file and the files it names lie (CircuitFilePaths.cpp).
    // Paths are texts with "/" between components; a leading "/" makes one
    // absolute, and an absolute path is never joined to a directory.
    //
    // A sub-circuit with a file of its own (imported from another file).
    bool is_external_subcircuit() const; // any thread
    // A sub-circuit written inside its parent's file: no file of its own and
    // not a type of the component table.
    bool is_local_subcircuit() const; // any thread
    // The circuit whose file holds this one: the first, going up from here,
    // that is not a local sub-circuit.
    Circuit* get_file_circuit() const; // any thread
    Circuit* get_enclosing_file_circuit() const; // any thread
    // Inside an imported sub-circuit or a chip built as a circuit, whose
    // contents are not the user's to edit.
    bool is_inside_external_definition() const; // any thread
    // The path of the file holding this circuit, each imported file's path
    // taken relative to the directory of the file that imports it.
    std::string get_resolved_file_path() const; // any thread
    // The name beside the file holding this circuit.
    std::string resolve_relative_path(const std::string& name) const; // any thread
    // A data file (memory image, logic program) named by a part of this
    // circuit: beside the file holding the circuit. A name written with "\"
    // is read with "/".
    std::string resolve_data_file(const std::string& name) const; // any thread
    // Before the circuit is saved at another path: the path of every imported
    // declaration and instance becomes relative to the new file's directory,
    // or absolute where no relative form exists.
    void rebase_declaration_paths(const std::string& new_file_path); // between runs

    // Lookups in this circuit only, names compared byte for byte.
    Component* find_component(const std::string& name) const; // any thread
    bool has_component(const std::string& name) const { return find_component(name) != nullptr; } // any thread
    int count_components_named(const std::string& name) const; // any thread

    // Lookups by dotted path; null when any step fails.
    Component* find_component_by_path(const std::string& path) const; // any thread
    Port* find_port_by_path(const std::string& path) const; // any thread
    // Of several nets sharing the name, the latest one wins.
    Net* find_net_by_path(const std::string& path) const; // any thread
    bool has_net_by_path(const std::string& path) const { return find_net_by_path(path) != nullptr; } // any thread

    // Reverse lookups: the dotted path of an object below this circuit, found
    // depth first in instance order; "" when it is not below.
    std::string port_path(const Port* port) const; // any thread
    std::string net_path(const Net* net) const; // any thread
    // The instance names from below this circuit down to the target; this
    // circuit's own name when the target is this circuit; empty when the
    // target is not below.
    std::vector<std::string> get_path_to(const Component* target) const; // any thread
    // The names of this circuit and its ancestors below the root, top down.
    std::vector<std::string> get_instance_path() const; // any thread

    // Reports the unconnected inputs of every instance, all the way down.
    void warn_unconnected_inputs(); // any thread
    // Warnings of what a circuit file says that nothing reads (a key a part
    // or a port does not know), each as the log line of the part it
    // concerns, kept by the circuit at the top of the one being built.
    // Whoever reads a file for the user logs them once the circuit has its
    // sink: the console installs its sink only after building, and reading
    // a copy back (an undo) repeats none.
    void keep_file_warning(const Component& about, const std::string& message); // between runs
    // Logs the kept warnings to the sink, if any, and forgets them.
    void log_file_warnings(); // between runs
    void dump(bool recursive) const; // any thread

    // Parts of a table type are made from the table, other types by cloning
    // a declaration; neither is added to the instance list.
    Component* create_component(const std::string& type_name, const std::string& instance_text); // between runs
    Component* create_registry_component(const std::string& type_name,
                                         const std::string& instance_text); // between runs
    // A clone of the declaration of the type, named `name` or, when that is
    // empty, after the declaration with "_copy"; null without a declaration.
    Component* instantiate_declaration(const std::string& type_name, const std::string& name); // between runs

    // Adds the part as an instance; with `declare`, a sub-circuit whose type
    // is not declared here brings a copy of itself along as the declaration.
    void add_component(Component* part, bool declare); // between runs
    void declare_if_missing(Circuit* instance); // between runs
    // With a line, a taken name is reported with the line's file and number.
    void add_component_from_line(Component* part, const UnitLine* line = nullptr); // between runs
    // Takes the part from its current circuit and adds it here.
    void adopt_component(Component* part); // between runs
    // Unlinks the part (it stays owned by whoever made it) and deletes the
    // nets left without ports.
    void remove_component(Component* part); // between runs
    // The same for several parts, with one sweep of the nets for all of them.
    void remove_components(const std::vector<Component*>& parts); // between runs
    // The replacement takes over the old part's connections, port by port
    // name, with the old ports' ids; nets left with one port are pruned.
    void replace_component(Component* old_part, Component* replacement); // between runs
    // The same with a replacement made outside the circuit: the circuit takes
    // it over and deletes the old part, which nothing may use afterwards.
    Component* replace_owned_component(Component* old_part,
                                       std::unique_ptr<Component> replacement); // between runs

    Circuit* add_declaration(Circuit* declaration); // between runs
    Circuit* add_declaration_copy(const Circuit* source); // between runs
    // Unlinks the declaration; it stays owned by whoever made it.
    void remove_declaration(Circuit* declaration); // between runs
    // Replaces the declaration of the edited circuit's type by a fresh copy
    // of it and makes every instance of that type a fresh clone of the copy,
    // with the old instance's name and connections. An edited instance that
    // this circuit made reads its declarations from the copy afterwards; the
    // ones it held are deleted as below.
    //
    // The old declaration and the old instances are deleted when this circuit
    // made them, except the edited circuit and what holds it, and a circuit
    // that holds a part another circuit made or made a part that serves in
    // another circuit (adopted): those stay, unlinked. Nothing may keep a
    // pointer to a replaced object or to anything inside it across a
    // refresh; dotted paths and ids stay valid.
    void refresh_declaration(Circuit* edited); // between runs
    void replace_declaration(Circuit* edited); // between runs
    void reinstantiate_declaration(Circuit* edited); // between runs
    // Only unlinks the old instance.
    Component* reinstantiate(Component* old_instance, Circuit* declaration); // between runs

    // Joins the ports into the net of that name: own ports on the inside,
    // others on the outside. Ports already on nets bring their nets along,
    // merged into one.
    Net* connect_ports(const std::string& net_name, const std::vector<Port*>& ports); // between runs
    Net* connect_ports_named_after_first(const std::vector<Port*>& ports); // between runs
    // The first net takes the name and the ports of the others, which stay
    // in the net list, empty, until the next purge.
    Net* merge_nets(const std::string& name, const std::vector<Net*>& nets); // between runs
    // An empty name means the net's own name.
    void add_net(Net* net, const std::string& name); // between runs
    void remove_net(Net* net); // between runs
    void rename_net(Net* net, const std::string& name); // between runs
    void replace_net(Net* old_net, Net* new_net); // between runs
    // Drops every net with fewer than n ports, here and in every sub-circuit.
    void remove_small_nets(int n); // between runs
    // Runs `edit` with instances and nets found by name in constant time,
    // unless that is so already. Meant for edits that add many parts or nets
    // and look names up for each; removing any drops the index for the rest.
    void with_name_index(const std::function<void()>& edit); // between runs

    Comment* add_comment(const std::string& text); // between runs
    void remove_comment(Comment* comment); // between runs
    void set_comment_text_at(std::size_t index, const std::string& text); // between runs

    // A free store of value lists by key; the core gives it no meaning.
    std::string get_metadata(const std::string& key) const; // any thread
    std::vector<std::string> get_metadata_values(const std::string& key) const; // any thread
    std::vector<std::string> get_metadata_keys() const; // any thread
    void set_metadata(const std::string& key, const std::string& value); // between runs
    void append_metadata(const std::string& key, const std::string& value); // between runs
    void append_metadata(const MetaDataLine& line); // between runs
    void remove_metadata(const std::string& key); // between runs

    // Directories inside the circuit file's own directory are kept relative
    // to it.
    void add_import_path(const std::string& directory); // between runs
    void remove_import_path(const std::string& directory); // between runs
    bool is_in_file_directory(const std::string& path) const; // any thread
    std::string relative_to_file_directory(const std::string& path) const; // any thread

private:
    Circuit* _first_declaration_of_type(const std::string& type_name) const;
    NetSide _side_for(const Port* port) const;
    // Takes the nets without ports out of the net list, then deletes them.
    void _purge_nets();
    void _add_contents(const CircuitSpec* spec);
    void _copy_contents_of(const Circuit& source);
    void _copy_declarations(const std::vector<Circuit*>& declarations);
    // The circuit whose declaration list serves this one (get_declarations).
    const Circuit* _declaring_circuit() const;
    void _copy_instances_and_nets_of(const Circuit& source);
    // After a refresh from the instance: it reads its declarations from its
    // type's again, and the copies it held go.
    void _lend_declarations_to(Circuit* instance);
    // Deletes a declaration or instance that a refresh replaced (see there).
    void _delete_replaced(Component* replaced, const Circuit* edited);
    static PortDirection _direction_of(const char* what, const std::string& direction, int line_number);
    Port* _add_own_port(const std::string& token, int width, PortDirection direction, const std::string& file_path,
                        int line_number, bool pin);
    // Options a port does not know are warned of (keep_file_warning) and
    // left out, so that a stored circuit with such a key still reads.
    void _drop_unknown_port_options(ParaMap& options, const std::string& port_name, const std::string& file_path,
                                    int line_number);

    std::string _file_path;
    // The file path of the spec the circuit was built from.
    std::string _built_from_file;
    std::vector<Component*> _instances;
    std::vector<Net*> _nets;
    std::map<std::string, std::vector<std::string>> _metadata;
    std::vector<std::unique_ptr<Comment>> _comments;
    // Declared before the net factory so that the components are deleted
    // after the nets, whose destruction leaves no port holding a dead net.
    ComponentList _owned_components;
    NetFactory _net_factory;
    std::set<std::string> _import_paths{"./"};
    std::vector<Circuit*> _declarations;
    // A declaration, built from a Circuit statement or copied to be one: its
    // instances of declared types are made as stand-ins.
    bool _keeps_stand_ins = false;
    bool _stand_in = false;
    // The circuit that made this one as an instance of a type it declares,
    // whose declaration of that type serves this circuit's declarations;
    // null when the circuit holds its own. The maker owns this circuit, so
    // it outlives it, and a refresh that replaces the declaration is seen
    // at once.
    const Circuit* _maker = nullptr;
    SimLog* _log_sink = nullptr;
    std::vector<std::string> _file_warnings;
    // Present only while `with_name_index` runs; an edit of the lists other
    // than adding drops it.
    std::unique_ptr<CircuitNameIndex> _build_index;
};
