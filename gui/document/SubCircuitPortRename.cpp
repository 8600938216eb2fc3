/*
 * Carries a port's new name from one edited circuit to its siblings in the parent and to their
 * declaration. In each circuit the port is renamed before its records, because _rename_records
 * finds the port by its new name.
 */
#include "document/SubCircuitPortRename.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "TLog.h"
#include "document/LaidOutCircuit.h"
#include "document/NetLayoutTrees.h"

namespace {

void rename_in_wire(Net* net, const std::string& old_path, const std::string& new_path)
{
    // A port side without a net, or a net without a stored layout, has nothing to rename.
    if (net && net->has_dict("layout"))
        NetLayoutTrees::rename_port(net->get_dict("layout"), old_path, new_path);
}

} // namespace

void SubCircuitPortRename::apply(LaidOutCircuit& renamed, const std::string& old_name, const std::string& new_name)
{
    LaidOutCircuit* parent = renamed.get_parent_circuit();
    if (!parent)
        return;
    const std::string& type = renamed.get_type();
    for (Component* instance : parent->get_components()) {
        auto* circuit = dynamic_cast<Circuit*>(instance);
        if (!circuit || instance->get_type() != type)
            continue;
        // The edited circuit already has the new name, and looking for the old one would only log
        // a missing port; its records still need the change below.
        if (circuit != &renamed)
            _rename_port(*circuit, old_name, new_name);
        _rename_records(*circuit, old_name, new_name);
    }
    // Renamed in the parent's own copy; its other instances take it when
    // the edit is refreshed into theirs.
    parent->hold_own_declarations();
    if (Circuit* declaration = parent->find_declaration(type)) {
        _rename_port(*declaration, old_name, new_name);
        _rename_records(*declaration, old_name, new_name);
    }
}

void SubCircuitPortRename::_rename_port(Component& holder, const std::string& old_name, const std::string& new_name)
{
    // A circuit without the port is logged and skipped, and the others are still renamed.
    if (Port* port = holder.find_port(old_name))
        port->set_name(new_name);
    else
        TLog("Template circuit '%s' / '%s' does not have a port name '%s' as expected.", holder.name().c_str(),
             holder.get_type().c_str(), old_name.c_str());
}

void SubCircuitPortRename::_rename_records(Circuit& circuit, const std::string& old_name, const std::string& new_name)
{
    Port* port = circuit.find_port(new_name);
    if (!port)
        return;
    // Only a name already stored is changed; none is added.
    for (const char* key : {"node_layout", "circuit_layout"})
        if (port->has_dict(key) && port->get_dict(key).has_string("name"))
            port->get_dict(key).set_string("name", new_name);
    const std::string& instance = circuit.get_name();
    // With "b" renamed to "c" in instance "u1", the outside wire's "u1.b" becomes "u1.c" and the
    // inside wire's "b" becomes "c".
    rename_in_wire(port->get_net(NetSide::Outside), instance + "." + old_name, instance + "." + new_name);
    rename_in_wire(port->get_net(NetSide::Inside), old_name, new_name);
}
