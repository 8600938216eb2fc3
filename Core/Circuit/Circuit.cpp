/*
 * Runs a circuit as a component made of components: reset and start pass down to the instances,
 * and a change at an input schedules an evaluation that puts the input ports' values on the nets
 * inside. Declarations are looked up through the circuit that declares this one's type, so
 * instances of a type share one list. Nets left without ports are dropped after disconnecting.
 * File warnings gather at the topmost circuit until they are logged.
 */
#include "Circuit/Circuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/EventSimulator.h"
#include "SimLog.h"
#include "TLog.h"

#include <algorithm>
#include <utility>

Circuit::Circuit(const std::string& instance_name, Circuit* parent) : Circuit("Circuit", instance_name, parent) {}

Circuit::Circuit(const std::string& type_name, const std::string& instance_name, Circuit* parent)
    : Component(type_name, instance_name, parent)
{
}

// The instances are not touched: an instance made by another circuit (a part
// moved in here) may already be gone with its maker. Their ports leave this
// circuit's nets when the nets are deleted.
Circuit::~Circuit()
{
    // Both sides are undone before _purge_nets runs, because a net that still has a port is kept
    // by it.
    for (Port* port : get_ports()) {
        port->disconnect(NetSide::Inside);
        port->disconnect(NetSide::Outside);
    }
    _comments.clear();
    _instances.clear();
    _purge_nets();
    _declarations.clear();
    _import_paths.clear();
    // The remaining nets go with the net factory, then the owned components
    // with their list (member order).
}

// The instances are told of this circuit, not of the component passed in; a nested circuit then
// does the same for its own instances.
void Circuit::attached_to_circuit(Component*)
{
    for (Component* instance : _instances)
        instance->attached_to_circuit(this);
}

void Circuit::reset()
{
    // The ports first: an input that shares its net's record leaves it
    // without a copy, which a net cleared first would have to make.
    Component::reset();
    for (Component* instance : _instances)
        instance->reset();
    for (Net* net : _nets)
        net->clear_history();
}

void Circuit::start(int end_time)
{
    for (Component* instance : _instances)
        instance->start(end_time);
}

void Circuit::evaluate(int time)
{
    // Without a simulator there is nowhere to post updates, so the call does nothing.
    EventSimulator* simulator = EventSimulator::instance();
    if (!simulator)
        return;
    for (Port* port : get_ports()) {
        Net* inside = port->get_net(NetSide::Inside);
        // Only inputs carry values inward, and an input without an inside net has nothing to
        // update.
        if (port->get_direction() == PortDirection::Input && inside)
            simulator->schedule_net_update(time, inside, port, port->get_value(time));
    }
}

// The port is not used: each input with an inside net is posted again, whichever one changed.
void Circuit::evaluate(int time, Port*)
{
    evaluate(time);
}

std::vector<std::string> Circuit::parameter_names() const
{
    return {};
}

// The values passed are ignored, since evaluate reads the ports itself at the scheduled time.
void Circuit::input_changed(Port* port, const Value&, const Value&, int time)
{
    // No delay: the value goes inward in the time step it arrived in.
    schedule_evaluation(time, this, port);
}

void Circuit::disconnect_ports()
{
    // Instances let go of the nets first, then this circuit's own ports; only after both are the
    // nets without ports, and the purge can drop them.
    for (Component* instance : _instances)
        instance->disconnect_ports();
    Component::disconnect_ports();
    _purge_nets();
}

void Circuit::apply_parameters() {}

SimLog* Circuit::log_sink() const
{
    // The parent's sink is preferred, so a circuit placed inside another logs where that one does;
    // its own sink counts only when the parent yields none.
    if (const Component* parent = get_parent_circuit()) {
        if (SimLog* sink = parent->log_sink())
            return sink;
    }
    return _log_sink;
}

// Copies `source`, not this object, and returns a bare pointer from new.
Circuit* Circuit::clone(const Circuit& source, Circuit* parent, CircuitCopyRole role) const
{
    return new Circuit(source, parent, role);
}

Circuit* Circuit::find_declaration(const std::string& type_name) const
{
    return _first_declaration_of_type(type_name);
}

Circuit* Circuit::_first_declaration_of_type(const std::string& type_name) const
{
    // The first match wins if two declarations have the same type; null means there is none.
    for (Circuit* declaration : get_declarations()) {
        if (declaration->get_type() == type_name)
            return declaration;
    }
    return nullptr;
}

const std::vector<Circuit*>& Circuit::get_declarations() const
{
    return _declaring_circuit()->_declarations;
}

// The maker's lookup reads its own get_declarations, which may ask that circuit's maker in turn.
// The recursion ends at a circuit without a maker.
const Circuit* Circuit::type_declaration() const
{
    return _maker ? _maker->find_declaration(get_type()) : nullptr;
}

const Circuit* Circuit::_declaring_circuit() const
{
    // A declaration holds its own (add_declaration), so one step reaches a
    // circuit that does.
    const Circuit* declaration = type_declaration();
    // A circuit whose type is not declared by its maker, or that has no maker, uses its own list.
    return declaration ? declaration : this;
}

bool Circuit::has_declaration_object(const Circuit* declaration) const
{
    const std::vector<Circuit*>& declarations = get_declarations();
    // Compares addresses, so another declaration with the same type name does not count.
    return std::find(declarations.begin(), declarations.end(), declaration) != declarations.end();
}

// Walks up from `a`, so `b` is the one that may be the ancestor; swapping the arguments changes
// the answer. A null `a` gives false.
bool Circuit::is_same_or_ancestor(const Component* a, const Component* b)
{
    for (const Component* c = a; c; c = c->get_parent()) {
        if (c == b)
            return true;
    }
    return false;
}

NetSide Circuit::_side_for(const Port* port) const
{
    // This circuit's own ports meet its nets from within, while ports of its instances meet them
    // from outside.
    return has_port(port) ? NetSide::Inside : NetSide::Outside;
}

void Circuit::_purge_nets()
{
    _build_index.reset();
    // The pointers leave the list before the factory deletes the nets; in the other order the test
    // would read deleted nets.
    std::erase_if(_nets, [](const Net* net) { return net->get_ports().empty(); });
    _net_factory.delete_unconnected_nets();
}

void Circuit::warn_unconnected_inputs()
{
    for (Component* instance : _instances) {
        // The qualified call runs Component's check even on a nested circuit, whose own version
        // looks only at its instances; those follow through the recursion below. The inputs of the
        // circuit first asked are not checked here.
        instance->Component::warn_unconnected_inputs();
        if (auto* sub = dynamic_cast<Circuit*>(instance))
            sub->warn_unconnected_inputs();
    }
}

void Circuit::keep_file_warning(const Component& about, const std::string& message)
{
    // Climbs until no parent circuit is left, so warnings from any depth end up in one list.
    Circuit* top = this;
    while (auto* parent = dynamic_cast<Circuit*>(top->get_parent_circuit()))
        top = parent;
    // The line is put together now and kept as text, so logging it later does not need `about` to
    // exist still.
    top->_file_warnings.push_back(about.log_line(LogLevel::Warning, message));
}

void Circuit::log_file_warnings()
{
    // Taking the list empties it, so each warning is logged once at most; with no sink they are
    // dropped.
    const std::vector<std::string> warnings = std::exchange(_file_warnings, {});
    if (SimLog* sink = log_sink())
        for (const std::string& warning : warnings)
            sink->log_message(LogLevel::Warning, "%s", warning.c_str());
}

void Circuit::dump(bool recursive) const
{
    TLog scope("Circuit: '%s' / '%s' (0x%p) file: '%s'", get_name().c_str(), get_type().c_str(),
               static_cast<const void*>(this), _file_path.c_str());
    {
        // The braces end each section's TLog before the next section's is made.
        TLog components("Components [%d]:", static_cast<int>(_instances.size()));
        for (std::size_t i = 0; i < _instances.size(); ++i) {
            const Component* instance = _instances[i];
            components.log_message("[%d]: '%s' : '%s'  (0x%p)", static_cast<int>(i), instance->get_type().c_str(),
                                   instance->get_name().c_str(), static_cast<const void*>(instance));
            // Without `recursive`, nested circuits are listed by name but not opened.
            if (const auto* sub = dynamic_cast<const Circuit*>(instance); sub && recursive)
                sub->dump(recursive);
        }
    }
    {
        TLog declarations("Declarations [%d]:", static_cast<int>(_declarations.size()));
        // Reads this circuit's own list, not get_declarations(), so declarations reached through
        // its type's declaration do not appear here.
        for (std::size_t i = 0; i < _declarations.size(); ++i) {
            const Circuit* declaration = _declarations[i];
            declarations.log_message("[%d]: '%s' '%s'  (0x%p)", static_cast<int>(i),
                                     declaration->get_type().c_str(), declaration->get_name().c_str(),
                                     static_cast<const void*>(declaration));
            if (recursive)
                declaration->dump(recursive);
        }
    }
    {
        TLog ports("Ports [%d]:", static_cast<int>(get_ports().size()));
        for (const Port* port : get_ports())
            port->dump();
    }
    {
        TLog nets("Nets [%d]:", static_cast<int>(_nets.size()));
        for (const Net* net : _nets)
            net->dump();
    }
    print();
}
