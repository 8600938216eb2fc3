#pragma once

#include "BaseObject.h"
#include "Circuit/Net.h"
#include "Circuit/NetSide.h"
#include "Circuit/PortDirection.h"
#include "CommentableObject.h"
#include "ParaMap.h"
#include "Kernel/ObjectArena.h"
#include "Kernel/ValueHistory.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Component;
class EventSimulator;

// A connection point of a component: a width, a direction, its own value
// history and up to one net on each side (NetSide). Parts drive outputs and
// read inputs through ports; a driven output posts the update of its net.
//
// Recording into a port's history always goes through `set_value`, which is
// what `record` does here.
//
// The history is the last base, so that its hot fields, which it keeps at
// its end, lie next to the port's own (see ValueHistory).
class Port : public BaseObject, public CommentableObject, public ArenaAllocated, public ValueHistory {
public:
    Port(int width, PortDirection direction, const std::string& name); // between runs
    // Leaves both nets and every component's port list that holds it.
    ~Port() override; // between runs

    const std::string& get_name() const { return name(); } // any thread

    void record(const Value& value, int time) final; // simulation thread
    bool record_unless_repeat(const Value& value, int time) final; // simulation thread
    // Records the value, then posts the update of the net it drives: an
    // output's outside net, or the one net of an inout joined on one side.
    void set_value(const Value& value, int time); // simulation thread
    // set_value of a value packed for the port's width, which the port and
    // the net it drives record and hand on without building its text.
    void set_packed(Packed packed, int time); // simulation thread
    // set_value of a value whose packed form for the port's width the part
    // already holds (a constant it built once), recorded without packing it.
    void set_value(const Value& value, Packed packed, int time); // simulation thread
    // What get_value gives, packed for the port's width, where the port
    // reads it from a record as it is: not narrowed, and (with ztr on) made
    // of L and H only. False elsewhere.
    bool get_packed(int time, std::uint32_t& payload) const; // any thread
    // What the port reads at the time: the value seen on its net (with the
    // ztr rule) or its own history; see the source for the inout cases.
    Value get_value(int time) const; // any thread
    // One-bit ports only: set_value, record_unless_repeat and get_value of
    // the value made of this one level, for gates and one-bit nets that
    // work on levels.
    void set_level(char level, int time); // simulation thread
    bool record_level_unless_repeat(char level, int time); // simulation thread
    // set_level of a drive at the action's own time after which the action
    // neither drives this port again nor reads the net it drives (a
    // processor's clock phases, the last it does in an evaluation). Where
    // nothing else is queued for the time and the port has no entry at the
    // time yet, the update it would post would run before anything else
    // that is still to run in the step, on what the action left, as the
    // step's only update from this driver: a net that takes changes at once
    // but for parts driving one value per step
    // (Net::takes_change_of_step_at_once) takes it now.
    void set_level_as_last_drive(char level, int time); // simulation thread
    // set_level of `count` levels alternating between `first` and `second`:
    // `first` at `time`, `second` `gap` later, `first` again `period` after
    // `time`, and so on (0 < gap < period, every time within the time
    // range). A clock lays out its every edge so when a run starts.
    void set_alternating_levels(char first, char second, int time, int gap, int period,
                                std::int64_t count); // simulation thread
    // Inline: gates read every input through it on every event.
    char get_level(int time) const // any thread
    {
        const Net* net;
        switch (_direction) {
        case PortDirection::Input:
            net = _outside_net;
            break;
        case PortDirection::Output:
            net = _inside_net;
            break;
        default:
            return _inout_level(time);
        }
        if (!net)
            return level_at(time);
        const char level = net->get_level_seen_by(time, this);
        return LogicLevel::is_high_impedance(level) && _ztr ? 'U' : level;
    }
    // get_level of an input that reads a net without pin specs, where the
    // net's entry in force is one of the two it keeps copies of and holds
    // a packed level other than z: true, with `level` set to what get_level
    // returns; false, with nothing read, elsewhere (the plain build: always).
    // A gate whose only call is its output's record then saves no registers.
    bool level_in_copies(int time, char& level) const // any thread
    {
        if constexpr (plain_kernel)
            return false;
        if (_direction != PortDirection::Input || !_outside_net || !_outside_net->without_pin_specs()
            || !_outside_net->own_level_in_copies(time, level))
            return false;
        return !LogicLevel::is_high_impedance(level);
    }
    Value get_net_value(int time, NetSide side, bool through_inout) const; // any thread
    PortDirection get_direction() const { return _direction; } // any thread
    // The nets the port is on are told, so that they sort their ports again.
    void set_direction(PortDirection direction); // between runs
    Net* get_net(NetSide side) const { return side == NetSide::Inside ? _inside_net : _outside_net; } // any thread
    // Plain field access: the net is not told (Net::add_port does both).
    void set_net(Net* net, NetSide side); // between runs
    // With ztr on (the default) a z read from a net is reported as U.
    void ztr_off(); // between runs
    void ztr_on(); // between runs
    bool get_ztr() const { return _ztr; } // any thread

    // The options written after a port name in a circuit file: only "ztr",
    // only on outputs, only "on" or "off". Options before a failing one stay.
    void apply_options(const ParaMap& options); // between runs
    static constexpr const char* option_name = "ztr";
    // Inline: a net asks every port of it on each update.
    bool drives(const Net* net) const // any thread
    {
        switch (_direction) {
        case PortDirection::Input:
            return net == _inside_net;
        case PortDirection::Output:
            return net == _outside_net;
        case PortDirection::Inout:
            return net == _inside_net && !_outside_net && size() > 0;
        }
        return false;
    }
    // An input that only parts reading earlier inputs read (see
    // Component::reads_only_earlier_inputs).
    bool read_only_as_earlier_input() const; // simulation thread
    // An output of parts that drive one value per time step
    // (Component::drives_one_value_per_step), not read from an inside net.
    bool driven_once_per_step() const; // simulation thread
    void disconnect(NetSide side); // between runs
    void resend_value(int time); // simulation thread
    void dump() const; // any thread

private:
    friend class Component;
    friend class Net;

    // Posts the update of the driven net after a record (see set_value).
    // `Driven` is a Value, or a char for a one-bit level, whose path copies
    // no value and so makes no call.
    // `changed`: the record differs from the latest entry or lies before it.
    template <class Driven>
    [[gnu::always_inline]] inline void _pass_on(const Driven& driven, int time, bool changed);
    // set_level of a level that repeats the latest entry takes a path of
    // its own, which calls only at its end; the rest is kept apart (see the
    // kernel's MEASUREMENTS.md).
    void _set_level_in_full(char level, int time);
    // The same for an output that has followed its net's record and keeps
    // a copy of its own from now on (a level the net does not take for
    // both, Net::take_level_of_follower), but for a repeat at the latest
    // entry's time, which stores nothing in either.
    void _set_level_apart(char level, int time);
    // A last drive of a step taken at once where its port keeps its own
    // record; the first where the net refuses to record it for both.
    void _record_last_drive(char level, int time);
    void _set_last_level_apart(char level, int time);
    // The rest of _set_level_in_full, for an output with a record of its
    // own. Never inline: it saves the registers that only it needs.
    [[gnu::noinline]] void _record_level_and_pass_on(char level, int time);
    [[gnu::noinline]] void _record_level_and_pass_on_in_full(char level, int time);
    // set_level of an output on no net, whose _pass_on does nothing: the
    // record alone, the full way only where it needs a call. Inline: the
    // common way then makes no call at all.
    [[gnu::always_inline]] inline void _record_level_passing_nothing(char level, int time);
    // set_packed, and set_value of a word for `value`, of an output that
    // follows its net's record; and after the net did not take the word for
    // both (Net::take_word_of_follower), with a copy of its own record.
    void _set_word_following(Packed packed, int time, const Value* value);
    void _set_word_apart(Packed packed, int time, const Value* value);
    // The rest of set_value of a word and of set_packed, for an output with
    // a record of its own. Never inline: they save the registers that only
    // they need. A record that needs a call of its own (a tell, a block to
    // reach) goes the full way, so that the common one saves none.
    [[gnu::noinline]] void _record_word_and_pass_on(const Value& value, Packed packed, int time);
    [[gnu::noinline]] void _record_word_and_pass_on(Packed packed, int time);
    [[gnu::noinline]] void _record_word_and_pass_on_in_full(const Value& value, Packed packed, int time);
    [[gnu::noinline]] void _record_word_and_pass_on_in_full(Packed packed, int time);
    // A repeat of the latest entry at a later time, appended, and passed
    // on as a repeat; the full way where the append needs a call.
    void _record_later_repeat(std::uint8_t code, char level, int time);
    [[gnu::noinline]] void _record_later_repeat_in_full(std::uint8_t code, char level, int time);
    [[gnu::always_inline]] inline void _pass_on_repeat(char level, int time);
    void _pass_on_repeat_in_full(char level, int time);
    // _pass_on_repeat from set_level. Never inline: its question to the
    // step, a call that is not the last, made set_level keep a frame and
    // save a register on every way, where it is the rarest.
    [[gnu::noinline]] void _pass_on_repeat_at_latest_time(char level, int time);
    // Whether set_level_as_last_drive at the time reaches the net at once.
    bool _takes_last_drive_at_once(int time) const;
    // The at-once update of the outside net after a repeated record, left
    // out where it would change no history. Never inline: _pass_on then
    // ends in a call on every way.
    template <class Driven>
    [[gnu::noinline]] void _take_repeat_unless_nothing_changes(
        std::conditional_t<std::is_same_v<Driven, Value>, const Value&, Driven> driven, int time);
    // Whether the at-once update of the outside net after a repeated record
    // would change no history.
    template <class Driven>
    bool _repeat_changes_nothing(const Driven& driven, int time) const;
    template <class Driven>
    void _post_update(EventSimulator* simulator, Net* net, const Driven& driven, int time, bool changed);
    Value _seen_on(const Net* net, int time) const;
    // get_packed the full way. Never inline: it saves the registers that
    // only it needs.
    [[gnu::noinline]] bool _get_packed_in_full(int time, std::uint32_t& payload) const;
    char _inout_level(int time) const;
    // Kept apart from get_value, whose input and output cases are the hot ones.
    Value _inout_value(int time) const;
    void _apply_ztr(Value& value) const;
    void _listed_by(Component* component);
    void _unlisted_by(Component* component);
    // The nets of the port sort their ports again before the next update.
    void _resort_nets();

    // Every read and drive looks at these; they follow the history's own
    // hot fields, with which they share one or two cache lines.
    PortDirection _direction;
    bool _ztr = true;
    Net* _outside_net = nullptr;
    Net* _inside_net = nullptr;
    // The components whose port lists hold this port (its maker, and a chip
    // that adopted it under another name), in the order they listed it. The
    // first is kept in the port: nearly every port has only its maker, and
    // a list of one cost each a heap block.
    Component* _first_listing = nullptr;
    std::unique_ptr<std::vector<Component*>> _other_listings;
    // Whether `test` holds for every listing component, of which there is one at least.
    template <class Test>
    bool _listed_only_by(Test test) const;
};
