/*
 * Gives simulated parts and circuits their common machinery: a port list, stored parameters, a
 * parent and log lines. A port enters through _add_port, which lists it, tells it who lists it and
 * subscribes the part if it is an input; changes then come back through value_changed to
 * input_changed. Removing a port has to undo all of these links. Log lines look for their sink by
 * climbing the parents.
 */
#include "Components/Component.h"

#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Kernel/EventSimulator.h"
#include "SimLog.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "ThreadContract.h"

#include <algorithm>
#include <cstdarg>

Component::Component(const std::string& type_name, const std::string& instance_name, Component* parent)
    : BaseObject(instance_name)
    , _parent(parent)
    , _details(std::make_unique<Details>())
{
    _details->type = normalize_part_name(type_name);
}

Component::Component(const std::string& type_name, const std::string& instance_name, const ParaMap& parameters)
    : BaseObject(instance_name)
    , _details(std::make_unique<Details>())
{
    _details->parameters = parameters;
    _details->type = normalize_part_name(type_name);
}

// The new part's own factory makes the copied ports, so the copy owns them. The parent is taken
// over as a plain pointer, without the attached_to_circuit call that set_parent makes.
Component::Component(CopyOf, const Component& source)
    : ValueChangeSubscriber(source)
    , BaseObject(source)
    , CommentableObject(source.comment_text())
    , _parent(source._parent)
    , _details(std::make_unique<Details>())
{
    _details->parameters = source._details->parameters;
    _details->type = source._details->type;
    for (const Port* port : source._ports)
        _add_port(_details->port_factory.copy_port(*port));
    set_name(source.get_name());
}

Component::~Component()
{
    // The simulator forgets the part while its ports and fields still exist.
    EventSimulator::forget(this);
    // Must run in the body, before the members die: the ports made here still live in _details,
    // and adopted ports, which outlive this call, must lose their link to this part.
    Component::disconnect_all_ports();
}

void Component::attached_to_circuit(Component*) {}

void Component::reset()
{
    // The qualified name selects the clear of the history base, whatever the port class itself may
    // declare.
    for (Port* port : _ports)
        port->ValueHistory::clear();
}

void Component::start(int) {}

// By default a part does not care which port caused the evaluation; one that does overrides this
// form.
void Component::evaluate(int time, Port*)
{
    evaluate(time);
}

void Component::copy_state_from(const Component&) {}

void Component::add_port(Port* port)
{
    _add_port(port);
}

void Component::value_changed(ValueHistory* source, const ValueChange& change)
{
    input_changed(_port_of(source), change.old_value(), change.new_value(), change.time);
}

// Does nothing by default, so a part that must react to its inputs has to override it.
void Component::input_changed(Port*, const Value&, const Value&, int) {}

void Component::disconnect_ports()
{
    // Inside nets, the port list and the subscriptions all stay, so the part can be connected
    // again later; disconnect_all_ports is the one that ends them.
    for (Port* port : _ports)
        port->disconnect(NetSide::Outside);
}

Component* Component::get_parent() const
{
    return _parent;
}

Component* Component::get_parent_circuit() const
{
    return _parent;
}

std::string Component::get_extra_description() const
{
    return {};
}

SimLog* Component::log_sink() const
{
    // Climbs from parent to parent until an override supplies a sink; a part without a parent
    // yields null, and reporting is then skipped.
    return _parent ? _parent->log_sink() : nullptr;
}

void Component::set_parameters(const ParaMap& parameters)
{
    // Stored first because apply_parameters takes no argument and works from what the part holds.
    _details->parameters = parameters;
    apply_parameters();
}

std::string Component::get_parameters_text() const
{
    return _details->parameters.to_text();
}

std::string Component::get_nondefault_parameters_text(const ParaMap& defaults) const
{
    return _details->parameters.to_text_non_default(defaults);
}

std::string Component::get_name_with_parameters() const
{
    return get_name() + _details->parameters.to_text();
}

void Component::set_parent(Component* circuit)
{
    // Set before the hook runs, so an override of attached_to_circuit already sees the new parent.
    _parent = circuit;
    attached_to_circuit(circuit);
}

Port* Component::create_port(int width, PortDirection direction, const std::string& name)
{
    Port* port = _details->port_factory.create_port(width, direction, name);
    _add_port(port);
    return port;
}

Pin* Component::create_pin(PortDirection direction, const std::string& name)
{
    Pin* pin = _details->port_factory.create_pin(direction, name);
    _add_port(pin);
    return pin;
}

void Component::_add_port(Port* port)
{
    thread_contract::check_between_runs("Component::add_port");
    if (!port)
        throw Error("Internal error: a null port was added to component '%s' (%s:%d).", get_name().c_str(), __FILE__,
                    __LINE__);
    _ports.push_back(port);
    // Lets the port find this part again when it is destroyed, so that it can leave the list.
    port->_listed_by(this);
    // Outputs are not subscribed, so a part is not told of the values it drives itself.
    if (port->get_direction() == PortDirection::Input)
        port->add_subscriber(this);
}

void Component::_leave_changes_to_maker(Port* port)
{
    thread_contract::check_between_runs("Component::_leave_changes_to_maker");
    // The port stays in the list; only the notifications stop.
    port->remove_subscriber(this);
}

void Component::add_renamed_port(Port* port, const std::string& name)
{
    port->set_name(name);
    _add_port(port);
}

void Component::add_renamed_port_virtual(Port* port, const std::string& name)
{
    // Renamed before it is added, so an override of add_port sees the final name. add_renamed_port
    // differs in going past such overrides.
    port->set_name(name);
    add_port(port);
}

// Undoes _add_port and takes the port off both its nets. The port is not deleted: it belongs to
// the factory that made it, which may be another part's.
void Component::remove_port(Port* port)
{
    thread_contract::check_between_runs("Component::remove_port");
    port->disconnect(NetSide::Outside);
    port->disconnect(NetSide::Inside);
    erase(_ports, port);
    port->remove_subscriber(this);
    port->_unlisted_by(this);
}

void Component::disconnect_all_ports()
{
    // The list is emptied after the loop, not port by port as in remove_port, because erasing here
    // would change the list being walked.
    for (Port* port : _ports) {
        port->disconnect(NetSide::Outside);
        port->disconnect(NetSide::Inside);
        port->remove_subscriber(this);
        port->_unlisted_by(this);
    }
    _ports.clear();
}

void Component::_drop_port(Port* port)
{
    // Touches only the list; nets and subscriptions are not handled here.
    erase(_ports, port);
}

bool Component::has_port(const Port* port) const
{
    return std::find(_ports.begin(), _ports.end(), port) != _ports.end();
}

Port* Component::find_port(const std::string& name) const
{
    // With duplicate names the first port added wins; an unknown name gives null.
    for (Port* port : _ports)
        if (port->get_name() == name)
            return port;
    return nullptr;
}

Pin* Component::find_pin(const std::string& name) const
{
    // Gives null both for an unknown name and for a port that is not a Pin, since casting null
    // yields null.
    return dynamic_cast<Pin*>(find_port(name));
}

int Component::count_ports_named(const std::string& name) const
{
    return static_cast<int>(
        std::count_if(_ports.begin(), _ports.end(), [&name](const Port* port) { return port->get_name() == name; }));
}

int Component::count_ports_with_id(const std::string& id) const
{
    return static_cast<int>(
        std::count_if(_ports.begin(), _ports.end(), [&id](const Port* port) { return port->id() == id; }));
}

std::string Component::_parent_circuit_name() const
{
    // A root circuit has no circuit around it to name.
    const Component* circuit = get_parent_circuit();
    return circuit ? circuit->get_name() : std::string("-");
}

void Component::_report(LogLevel level, const std::string& prefix, const char* format, va_list args)
{
    SimLog* sink = log_sink();
    // The sink is used without a test, so callers must have checked log_sink first. The finished
    // line goes through "%s" so that a percent sign in a name or message is not read as a format
    // directive.
    sink->log_message(level, "%s", _log_line(prefix, format_message_v(format, args)).c_str());
}

std::string Component::_log_line(const std::string& prefix, const std::string& message)
{
    // Prefix and message are cut together, at the limit of every message.
    return format_user_message("%s%s", prefix.c_str(), message.c_str());
}

std::string Component::_log_prefix(LogLevel level) const
{
    return format_string("[%s(%s) in %s | %s] ", get_name().c_str(), _details->type.c_str(),
                         _parent_circuit_name().c_str(), log_level_word(level));
}

std::string Component::log_line(LogLevel level, const std::string& message) const
{
    return _log_line(_log_prefix(level), message);
}

void Component::report(LogLevel level, const char* format, ...)
{
    if (!log_sink())
        return;
    va_list args;
    va_start(args, format);
    _report(level, _log_prefix(level), format, args);
    va_end(args);
}

void Component::report_at(LogLevel level, int time, const char* format, ...)
{
    if (!log_sink())
        return;
    // The same prefix as _log_prefix with the time added; the two layouts have to be changed
    // together.
    const std::string prefix =
        format_string("[%s(%s) in %s | T=%s | %s] ", get_name().c_str(), _details->type.c_str(),
                      _parent_circuit_name().c_str(), format_time(time, 0).c_str(), log_level_word(level));
    va_list args;
    va_start(args, format);
    _report(level, prefix, format, args);
    va_end(args);
}

void Component::warn_unconnected_inputs()
{
    // Only the outside net counts, so an input wired solely to inner parts still gets a warning.
    for (const Port* port : _ports)
        if (port->get_direction() == PortDirection::Input && !port->get_net(NetSide::Outside))
            report(LogLevel::Warning, "Input port '%s' of component '%s'/'%s' is not connected.",
                   port->get_name().c_str(), _details->type.c_str(), get_name().c_str());
}

Component::Kept Component::_keep_one_value_per_step() const
{
    // Stores the answer in a mutable field, so this const method fills the cache; it holds until
    // _resort_port_nets sets it back to unknown.
    _one_value_per_step = drives_one_value_per_step() ? Kept::yes : Kept::no;
    return _one_value_per_step;
}

void Component::_resort_port_nets()
{
    // Forgotten before the ports sort, so a question asked meanwhile gets a fresh answer.
    _one_value_per_step = Kept::unknown;
    for (Port* port : _ports)
        port->_resort_nets();
}
