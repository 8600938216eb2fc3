#pragma once

#include "BaseObject.h"
#include "Circuit/Pin.h"
#include "Circuit/PortDirection.h"
#include "Circuit/PortFactory.h"
#include "Circuit/PortList.h"
#include "CommentableObject.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Kernel/ObjectArena.h"
#include "LogLevel.h"
#include "ParaMap.h"
#include "Kernel/ValueChangeSubscriber.h"

#include <memory>
#include <string>
#include <vector>

class SimLog;

// The base of every simulated part and of circuits: identity (instance name,
// type name, attributes, comment), ports, parameters, the place in the
// hierarchy, the link to the event simulator and log lines.
//
// The parent is the circuit that holds this component as an instance. This
// layer knows circuits only as components, so the parent is typed as one; the
// circuit layer narrows it where it needs to.
//
// A part model creates its ports in its constructor, then applies its
// parameters once; it drives outputs with Port::set_value and reads inputs
// with Port::get_value. Input ports are subscribed automatically, so an input
// change reaches `input_changed`, on the simulation thread.
//
// A part is a subscriber privately: only this class can subscribe it, and it
// does so only to the ports it lists, for as long as it lists them. So every
// history that tells a part of a change is one of its own ports. The
// subscriber is the first base: a change reaches the part through the same
// table pointer as its evaluation, and a gate event touches one line less.
class Component : private ValueChangeSubscriber, public BaseObject, public CommentableObject, public ArenaAllocated {
public:
    Component(const std::string& type_name, const std::string& instance_name, Component* parent); // between runs
    // The parameters are kept, not applied: the model applies them once its
    // ports exist.
    Component(const std::string& type_name, const std::string& instance_name,
              const ParaMap& parameters); // between runs
    // Part models are not copyable: their fields point at their own pins,
    // which a copy would share with the source. Only circuits copy
    // themselves, through the protected copying constructor.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Takes every listed port out of both its nets, then deletes the ports it made.
    ~Component() override; // between runs

    virtual void attached_to_circuit(Component* circuit); // between runs
    // Clears the history of every own port; parts with state clear it too.
    virtual void reset(); // simulation thread
    // Sources post their initial drives and timed events here.
    virtual void start(int end_time); // simulation thread
    virtual void evaluate(int time) = 0; // simulation thread
    virtual void evaluate(int time, Port* port); // simulation thread
    virtual void copy_state_from(const Component& source); // simulation thread
    virtual std::vector<std::string> parameter_names() const = 0; // any thread
    // Every key the part reads from its parameters, which tells a misspelt
    // key from a real one: parameter_names, unless the part reads keys it
    // does not offer there.
    virtual std::vector<std::string> known_parameter_keys() const { return parameter_names(); } // any thread
    virtual void add_port(Port* port); // between runs
    void value_changed(ValueHistory* source, const ValueChange& change) override; // simulation thread
    virtual void input_changed(Port* port, const Value& old_value, const Value& new_value,
                               int time); // simulation thread
    // Every own port leaves its outside net.
    virtual void disconnect_ports(); // between runs
    virtual void apply_parameters() = 0; // simulation thread
    virtual Component* get_parent() const; // any thread
    virtual Component* get_parent_circuit() const; // any thread
    virtual std::string get_extra_description() const; // simulation thread
    virtual SimLog* log_sink() const; // any thread

    const std::string& get_name() const { return name(); } // any thread
    const std::string& get_type() const { return _details->type; } // any thread
    // Stores the text as given, without the part-name normalisation.
    void set_type(const std::string& type_name) { _details->type = type_name; } // between runs
    ParaMap& get_parameters() { return _details->parameters; } // simulation thread
    const ParaMap& get_parameters() const { return _details->parameters; } // simulation thread
    void set_parameters(const ParaMap& parameters); // simulation thread
    std::string get_parameters_text() const; // simulation thread
    std::string get_nondefault_parameters_text(const ParaMap& defaults) const; // simulation thread
    std::string get_name_with_parameters() const; // simulation thread

    void set_parent(Component* circuit); // between runs

    Port* create_port(int width, PortDirection direction, const std::string& name); // between runs
    Pin* create_pin(PortDirection direction, const std::string& name); // between runs
    // Adopts a port made by another component (an inner part) under a new
    // name; it stays owned by its maker.
    void add_renamed_port(Port* port, const std::string& name); // between runs
    void add_renamed_port_virtual(Port* port, const std::string& name); // between runs
    void remove_port(Port* port); // between runs
    void disconnect_all_ports(); // between runs
    const PortList& get_ports() const { return _ports; } // any thread
    std::vector<Port*> copy_ports() const { return _ports.to_vector(); } // any thread
    bool has_port(const Port* port) const; // any thread
    Port* find_port(const std::string& name) const; // any thread
    // Only a port made as a Pin.
    Pin* find_pin(const std::string& name) const; // any thread
    int count_ports_named(const std::string& name) const; // any thread
    bool has_port_named(const std::string& name) const { return count_ports_named(name) > 0; } // any thread
    int count_ports_with_id(const std::string& id) const; // any thread
    bool has_port_with_id(const std::string& id) const { return count_ports_with_id(id) > 0; } // any thread

    // Whether every evaluation reads the inputs only as of a time before its
    // own, as a gate with a delay does. A net read only by such parts takes
    // a change at once instead of in turn (Port::set_value): nothing that
    // runs later in the same time step reads what it held at that time.
    virtual bool reads_only_earlier_inputs() const { return false; } // simulation thread
    // Whether every evaluation of the part within one time step drives each
    // output with the same value, as one reading only earlier inputs does.
    // Only a net driven by such a part may take a change at once: taken in
    // turn, after a later record of the step at the same time, a value the
    // part drove and took back would reach no reader. Such a part records
    // its outputs at the time of its evaluation only and posts nothing
    // ahead itself: the kernel lets a net take a change at once while such
    // evaluations are still to run in the step.
    virtual bool drives_one_value_per_step() const { return reads_only_earlier_inputs(); } // simulation thread
    // drives_one_value_per_step as the kernel asks it of every evaluation
    // left in a time step where a net may take a change at once: answered
    // once, and again after the nets of the part's ports are sorted again
    // (_resort_port_nets, as when reads_only_earlier_inputs changes).
    bool drives_one_value_per_step_kept() const // simulation thread
    {
        Kept kept = _one_value_per_step;
        if (kept == Kept::unknown) [[unlikely]]
            kept = _keep_one_value_per_step();
        return kept == Kept::yes;
    }

    // Posts an evaluation when a simulator exists; nothing otherwise. Inline:
    // every input change of a part passes here.
    void schedule_evaluation(int time, Component* component, Port* port) // simulation thread
    {
        if (EventSimulator* simulator = EventSimulator::instance())
            simulator->schedule_evaluation(time, component, port);
    }

    // "[instance(type) in circuit | LEVEL] message" to the log sink, as a
    // message for the user (format_user_message: the names come from files);
    // nothing (not even formatting) without a sink. report_at adds "T=time".
    void report(LogLevel level, const char* format, ...) TAVRION_PRINTF(3, 4); // any thread
    void report_at(LogLevel level, int time, const char* format, ...) TAVRION_PRINTF(4, 5); // any thread
    // The line `report` would log, also without a sink.
    std::string log_line(LogLevel level, const std::string& message) const; // any thread
    void warn_unconnected_inputs(); // any thread

protected:
    // Selects the copying constructor. A copy constructor proper, even a
    // protected one, would give every part model an implicit public one.
    struct CopyOf {};
    // The copy of a circuit: attributes, id, comment, parent, parameters and
    // type, and a fresh copy of every port (no nets, no history).
    Component(CopyOf, const Component& source); // between runs

    void _add_port(Port* port);
    using ValueChangeSubscriber::_post_after_change;
    // For a port adopted from an inner part that hears its changes itself:
    // this part is no longer told of them.
    void _leave_changes_to_maker(Port* port);
    // The own port whose history told of a change: a part hears only its own
    // ports, so no search is needed. Cast as a reference: the history that
    // tells is never null, and as it lies behind the port's other bases, a
    // pointer cast would test for null on every change.
    static Port* _port_of(ValueHistory* history) { return &static_cast<Port&>(*history); }
    // The nets of every port sort their ports again, as when
    // reads_only_earlier_inputs changed.
    void _resort_port_nets();

private:
    friend class Port;

    // A port that is being destroyed leaves the list.
    void _drop_port(Port* port);
    void _report(LogLevel level, const std::string& prefix, const char* format, va_list args) TAVRION_PRINTF(4, 0);
    static std::string _log_line(const std::string& prefix, const std::string& message);
    std::string _log_prefix(LogLevel level) const;
    std::string _parent_circuit_name() const;

    // A run reaches the ports of a part on every input change (_port_of);
    // the rest of the part waits in its own block, so that the fields of a
    // model follow these closely. Never null.
    struct Details {
        PortFactory port_factory;
        ParaMap parameters;
        std::string type;
    };

    PortList _ports;
    Component* _parent = nullptr;
    enum class Kept : std::uint8_t { unknown, yes, no };
    mutable Kept _one_value_per_step = Kept::unknown;
    Kept _keep_one_value_per_step() const;
    // Last: the ports it made die before the list that holds them.
    std::unique_ptr<Details> _details;
};
