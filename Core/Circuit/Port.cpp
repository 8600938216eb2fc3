#include "Circuit/Port.h"

#include "Circuit/Net.h"
#include "Components/Component.h"
#include "DiagnosticOutput.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"
#include "TLog.h"
#include "ThreadContract.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace {

unsigned long long identity(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

}

Port::Port(int width, PortDirection direction, const std::string& name)
    : BaseObject(name)
    , ValueHistory(width)
    , _direction(direction)
{
    if (width < 0 || width > Value::max_width)
        throw Error("Port '%s' cannot be %d bits wide (at most %d).", name.c_str(), width, Value::max_width);
}

Port::~Port()
{
    _stop_following();
    disconnect(NetSide::Outside);
    disconnect(NetSide::Inside);
    EventSimulator::forget(this);
    if (_first_listing)
        _first_listing->_drop_port(this);
    if (_other_listings)
        for (Component* component : *_other_listings)
            component->_drop_port(this);
}

void Port::_listed_by(Component* component)
{
    if (!_first_listing) {
        _first_listing = component;
    } else if (component != _first_listing) {
        if (!_other_listings)
            _other_listings = std::make_unique<std::vector<Component*>>();
        if (std::find(_other_listings->begin(), _other_listings->end(), component) == _other_listings->end())
            _other_listings->push_back(component);
    }
    // Whether a net takes changes at once depends on the parts that read it.
    _resort_nets();
}

void Port::_unlisted_by(Component* component)
{
    if (_other_listings)
        std::erase(*_other_listings, component);
    if (component == _first_listing) {
        _first_listing = nullptr;
        if (_other_listings && !_other_listings->empty()) {
            _first_listing = _other_listings->front();
            _other_listings->erase(_other_listings->begin());
        }
    }
    // Whether a net takes changes at once depends on the parts that read it.
    _resort_nets();
}

template <class Test>
bool Port::_listed_only_by(Test test) const
{
    if (!_first_listing || !test(_first_listing))
        return false;
    return !_other_listings || std::all_of(_other_listings->begin(), _other_listings->end(), test);
}

void Port::_resort_nets()
{
    for (Net* net : {_outside_net, _inside_net})
        if (net)
            net->ports_changed();
}

void Port::record(const Value& value, int time)
{
    set_value(value, time);
}

bool Port::record_unless_repeat(const Value& value, int time)
{
    if (!ValueHistory::record_unless_repeat(value, time))
        return false;
    _pass_on(value, time, true);
    return true;
}

void Port::set_value(const Value& value, int time)
{
    // An output that follows its wire's record records a one-bit value as
    // the level it is, which its wire takes as it is (_set_level_in_full).
    if (follows_another() && value.width() == 1) {
        set_level(value.c_str()[0], time);
        return;
    }
    // A record that only repeats the latest entry is still recorded, but
    // changes nothing its net resolves.
    _pass_on(value, time, _record_noting_repeat(value, time));
}

void Port::set_value(const Value& value, Packed packed, int time)
{
    if (follows_another()) {
        _set_word_following(packed, time, &value);
        return;
    }
    _record_word_and_pass_on(value, packed, time);
}

void Port::set_packed(Packed packed, int time)
{
    if (follows_another()) {
        _set_word_following(packed, time, nullptr);
        return;
    }
    _record_word_and_pass_on(packed, time);
}

void Port::_set_word_following(Packed packed, int time, const Value* value)
{
    // An output that follows its bus's record (Net::clear_history) stores
    // nothing itself while the bus records what its own record would hold;
    // elsewhere (a repeat, which it stores and the bus leaves out, among
    // others) it keeps a copy of its own from now on. Every way ends in a
    // call, so that none saves registers.
    if (_outside_net)
        _outside_net->take_word_of_follower(*this, packed, time, value);
    else
        _set_word_apart(packed, time, value);
}

void Port::_set_word_apart(Packed packed, int time, const Value* value)
{
    _keep_own_record();
    if (value)
        _record_word_and_pass_on(*value, packed, time);
    else
        _record_word_and_pass_on(packed, time);
}

void Port::_record_word_and_pass_on(const Value& value, Packed packed, int time)
{
    // Every way ends in a call, so that none saves registers: a record
    // that needs a call of its own goes the full way.
    bool changed = false;
    if (!_record_noting_repeat_without_call(packed, time, changed)) {
        _record_word_and_pass_on_in_full(value, packed, time);
        return;
    }
    _pass_on(packed, time, changed);
}

void Port::_record_word_and_pass_on_in_full(const Value& value, Packed packed, int time)
{
    _pass_on(packed, time, _record_noting_repeat(value, packed, time));
}

void Port::_record_word_and_pass_on(Packed packed, int time)
{
    bool changed = false;
    if (!_record_noting_repeat_without_call(packed, time, changed)) {
        _record_word_and_pass_on_in_full(packed, time);
        return;
    }
    _pass_on(packed, time, changed);
}

void Port::_record_word_and_pass_on_in_full(Packed packed, int time)
{
    _pass_on(packed, time, _record_noting_repeat(packed, packed, time));
}

void Port::set_level(char level, int time)
{
    // An output that follows its wire's record hands the level to the wire
    // at once, which records it for both or hands it back to be recorded
    // here (_set_level_apart): the questions below are the wire's.
    if (follows_another()) {
        if (_outside_net) {
            _outside_net->take_level_of_follower(*this, level, time);
            return;
        }
    } else if (!plain_kernel && !_outside_net && _direction == PortDirection::Output) {
        // An output on no net (a processor's clock phase or SYNC that the
        // circuit leaves unread) passes nothing on: its record is all there
        // is to make, without the questions of a repeat on a wire.
        _record_level_passing_nothing(level, time);
        return;
    }
    const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
    switch (_level_repeat(code, time)) {
    case LevelRepeat::none:
        _set_level_in_full(level, time);
        return;
    case LevelRepeat::later:
        _record_later_repeat(code, level, time);
        return;
    case LevelRepeat::at_latest_time:
        break;
    }
    _pass_on_repeat_at_latest_time(level, time);
}

void Port::_set_level_in_full(char level, int time)
{
    // An output that follows its net's record (Net::clear_history) stores
    // nothing itself while the net records what its own record would hold;
    // elsewhere it keeps a copy of its own from now on. Every way ends in a
    // call, so that none saves registers.
    if (follows_another()) {
        if (_outside_net)
            _outside_net->take_level_of_follower(*this, level, time);
        else
            _set_level_apart(level, time);
        return;
    }
    _record_level_and_pass_on(level, time);
}

void Port::_record_level_and_pass_on(char level, int time)
{
    bool changed = false;
    if (!_record_noting_repeat_without_call(level, time, changed)) {
        _record_level_and_pass_on_in_full(level, time);
        return;
    }
    _pass_on(level, time, changed);
}

void Port::_record_level_passing_nothing(char level, int time)
{
    bool changed = false;
    if (!_record_noting_repeat_without_call(level, time, changed))
        _record_level_and_pass_on_in_full(level, time);
}

void Port::_record_level_and_pass_on_in_full(char level, int time)
{
    _pass_on(level, time, _record_noting_repeat(level, time));
}

void Port::_set_level_apart(char level, int time)
{
    // A repeat at the latest entry's time stores nothing in either record
    // (see _level_repeat): the output goes on following.
    if (_level_repeat(packed_level_codes[static_cast<unsigned char>(level)], time) == LevelRepeat::at_latest_time) {
        _pass_on_repeat(level, time);
        return;
    }
    _keep_own_record();
    set_level(level, time);
}

void Port::_record_later_repeat(std::uint8_t code, char level, int time)
{
    // Every way ends in a call, so that none saves registers: an append
    // that needs a call of its own goes the full way.
    if (!_append_level_without_call(code, time)) {
        _record_later_repeat_in_full(code, level, time);
        return;
    }
    _pass_on_repeat(level, time);
}

void Port::_record_later_repeat_in_full(std::uint8_t code, char level, int time)
{
    _append_level(code, time);
    _pass_on_repeat(level, time);
}

void Port::_pass_on_repeat(char level, int time)
{
    // On a wire that takes it at once, the wire's layout has answered the
    // checks of _pass_on.
    if (_direction == PortDirection::Output) {
        if (!_outside_net)
            return;
        if (_outside_net->takes_level_at_once(this)) {
            if (EventSimulator::takes_changes_at_once(time)) {
                _outside_net->take_repeated_level(level, time);
                return;
            }
        }
    }
    _pass_on_repeat_in_full(level, time);
}

void Port::_pass_on_repeat_at_latest_time(char level, int time)
{
    _pass_on_repeat(level, time);
}

void Port::_pass_on_repeat_in_full(char level, int time)
{
    _pass_on(level, time, false);
}

void Port::set_alternating_levels(char first, char second, int time, int gap, int period, std::int64_t count)
{
    if (count <= 0)
        return;
    const auto time_of = [=](std::int64_t i) {
        return static_cast<int>(time + i / 2 * std::int64_t{period} + (i % 2 == 0 ? 0 : gap));
    };
    // The first level lands wherever the history stands.
    set_level(first, time);
    // From there on, where the record is the port's own, told to nobody, and
    // no net takes the port's changes at once, set_level of each later
    // level appends a change and posts the update of the outside net: so
    // the levels are appended here and their updates posted in turn, the
    // same entries and the same posts in the same order, without asking the
    // same questions at every level. The net notes the latest change, as
    // its every record would.
    const std::uint8_t codes[2] = {packed_level_codes[static_cast<unsigned char>(first)],
                                   packed_level_codes[static_cast<unsigned char>(second)]};
    EventSimulator* simulator = EventSimulator::instance();
    if (count > 1 && gap > 0 && gap < period && _direction == PortDirection::Output && _outside_net && simulator
        && !_outside_net->takes_change_at_once(this) && _appends_level_changes(codes[0], codes[1], time)) {
        _append_wave(codes[0], codes[1], time, gap, period, count);
        _outside_net->note_change(time_of(count - 1));
        simulator->schedule_alternating_net_updates(_outside_net, this, second, first, time_of(1), period - gap, period,
                                                    count - 1);
        return;
    }
    for (std::int64_t i = 1; i < count; ++i)
        set_level(i % 2 == 0 ? first : second, time_of(i));
}

bool Port::record_level_unless_repeat(char level, int time)
{
    if (!_record_level(level, time, true))
        return false;
    // Nets record into their reading inputs here, which pass nothing on.
    if (_direction != PortDirection::Input)
        _pass_on(level, time, true);
    return true;
}

template <class Driven>
void Port::_pass_on(const Driven& driven, int time, bool changed)
{
    if (_direction == PortDirection::Input)
        return;
    EventSimulator* simulator = EventSimulator::instance();
    if (_direction == PortDirection::Output) {
        if (!_outside_net)
            return;
        if (!simulator) {
            write_diagnostic("*** ERROR: port '%s' set without simulator. Can't set external net.\n",
                             get_name().c_str());
            return;
        }
        // A change in the time step being run reaches a net at once when it
        // alone drives it and only parts that read earlier inputs read it:
        // taken in turn, it would change nothing that they read. A repeat
        // that would change no history there is left out.
        if (_outside_net->takes_change_at_once(this) && simulator->takes_changes_at_once(time)) {
            if (changed)
                _outside_net->take(driven, time);
            else
                _take_repeat_unless_nothing_changes<Driven>(driven, time);
            return;
        }
        _post_update(simulator, _outside_net, driven, time, changed);
        return;
    }
    // Joined on both sides, an inout only ties its nets into one cluster.
    if (!simulator || (_inside_net != nullptr) == (_outside_net != nullptr))
        return;
    _post_update(simulator, _inside_net ? _inside_net : _outside_net, driven, time, changed);
}

template <class Driven>
void Port::_take_repeat_unless_nothing_changes(
    std::conditional_t<std::is_same_v<Driven, Value>, const Value&, Driven> driven, int time)
{
    if (!_repeat_changes_nothing(driven, time))
        _outside_net->take(driven, time);
}

template <class Driven>
bool Port::_repeat_changes_nothing(const Driven& driven, int time) const
{
    // A one-bit wire asks only its driver's level, which is the one just
    // recorded.
    if constexpr (std::is_same_v<Driven, char>)
        if (_outside_net->is_one_bit_wire())
            return _outside_net->level_changes_nothing(driven, time);
    return _outside_net->update_changes_nothing(time);
}

template <class Driven>
void Port::_post_update(EventSimulator* simulator, Net* net, const Driven& driven, int time, bool changed)
{
    // Posted even for a repeat: the update keeps its place among the
    // actions of its time, and only when it runs can the net tell whether
    // another driver changed meanwhile.
    // A record before entries laid out ahead may make a repeat among them
    // a change: the net is not settled before the latest of them. A word
    // undefined in every bit that the bus holds already is left out.
    if (changed) {
        if constexpr (std::is_same_v<Driven, Packed>)
            if (net->undefined_word_changes_nothing(*this, driven, time))
                return;
        net->note_change(latest_time());
    }
    simulator->schedule_net_update(time, net, this, driven);
}

void Port::set_level_as_last_drive(char level, int time)
{
    if (!_takes_last_drive_at_once(time)) {
        set_level(level, time);
        return;
    }
    // Following the net's record, the port records nothing where the net
    // records the level for both; elsewhere it keeps a copy of its own.
    if (follows_another()) {
        _outside_net->take_last_level_of_follower(*this, level, time);
        return;
    }
    _record_last_drive(level, time);
}

void Port::_set_last_level_apart(char level, int time)
{
    _keep_own_record();
    _record_last_drive(level, time);
}

void Port::_record_last_drive(char level, int time)
{
    // As the at-once route of _pass_on: a repeat that would change no
    // history is left out.
    const bool changed = _record_noting_repeat(level, time);
    if (changed || !_repeat_changes_nothing(level, time))
        _outside_net->take(level, time);
    // The net recorded this change as the port did: where the two records
    // are now one, the net goes on for both.
    if (changed && size() <= _most_led_from_now)
        _outside_net->lead_last_driver(*this);
}

bool Port::_takes_last_drive_at_once(int time) const
{
    if constexpr (plain_kernel)
        return false;
    if (_direction != PortDirection::Output || _inside_net || !_outside_net
        || !_outside_net->takes_change_of_step_at_once(this))
        return false;
    // A second record at the time, in this step or an earlier one at the
    // same time, goes in turn: the update of the first may have been posted
    // (or left out as a repeat) and the step's list of what ran knows it.
    // A port follows only its net's record (lead_last_driver).
    const ValueHistory& record = follows_another() ? static_cast<const ValueHistory&>(*_outside_net) : *this;
    if (record.size() != 0 && record.latest_time() >= time)
        return false;
    return EventSimulator::instance()->runs_last_queued_action() && EventSimulator::takes_last_changes_at_once(time);
}

void Port::_apply_ztr(Value& value) const
{
    if (!_ztr)
        return;
    const char* text = value.c_str();
    for (int i = 0; i < value.width(); ++i)
        if (LogicLevel::is_high_impedance(text[i]))
            value.char_at(i) = 'U';
}

Value Port::_seen_on(const Net* net, int time) const
{
    Value value = net->get_value_seen_by(time, this);
    _apply_ztr(value);
    return value;
}

Value Port::get_value(int time) const
{
    switch (_direction) {
    case PortDirection::Input:
        if (!_outside_net)
            return value_at(time);
        // A gate's input: the level alone, without a decoded value to scan.
        if (width() == 1 && !plain_kernel)
            return Value(get_level(time), 1);
        return _seen_on(_outside_net, time);
    case PortDirection::Output:
        return _inside_net ? _seen_on(_inside_net, time) : value_at(time);
    case PortDirection::Inout:
        break;
    }
    return _inout_value(time);
}

bool Port::get_packed(int time, std::uint32_t& payload) const
{
    // The common reads, an entry in force among the last two of a record as
    // it is, make no call, so that none saves registers; the rest (a read
    // further back, a net with pin specs) goes the full way.
    if constexpr (plain_kernel)
        return _get_packed_in_full(time, payload);
    const ValueHistory* record = this;
    switch (_direction) {
    case PortDirection::Input:
        if (_outside_net) {
            if (_outside_net->width() != width())
                return false;
            if (!_outside_net->without_pin_specs())
                return _get_packed_in_full(time, payload);
            record = _outside_net;
        }
        break;
    case PortDirection::Output:
        if (_inside_net)
            return false;
        break;
    case PortDirection::Inout:
        return false;
    }
    bool packed = false;
    if (!record->packed_at_in_copies(time, payload, packed))
        return _get_packed_in_full(time, payload);
    // Read on the net, a value with another level than L and H is turned by ztr.
    return packed && (record == this || !_ztr || PackedLevels::is_binary(payload, width()));
}

bool Port::_get_packed_in_full(int time, std::uint32_t& payload) const
{
    switch (_direction) {
    case PortDirection::Input: {
        if (!_outside_net)
            return packed_at(time, payload);
        // Seen on the net as it records, unless narrowed or turned by ztr.
        return _outside_net->width() == width() && !_outside_net->get_pin_spec(this)
            && _outside_net->packed_at(time, payload) && (!_ztr || PackedLevels::is_binary(payload, width()));
    }
    case PortDirection::Output:
        return !_inside_net && packed_at(time, payload);
    case PortDirection::Inout:
        break;
    }
    return false;
}

char Port::_inout_level(int time) const
{
    return _inout_value(time).c_str()[0];
}

Value Port::_inout_value(int time) const
{
    if (!_inside_net) {
        Value value = _outside_net ? _outside_net->get_value_seen_by(time, this) : value_at(time);
        _apply_ztr(value);
        return value;
    }
    if (_outside_net) {
        Value value = _inside_net->get_value_seen_by(time, this);
        if (!(_outside_net->get_value_seen_by(time, this) == value))
            value = Value(width());
        _apply_ztr(value);
        return value;
    }
    // Inside only (a part's own inout): its own drive wins once it has one.
    if (size() > 0)
        return value_at(time);
    return _seen_on(_inside_net, time);
}

Value Port::get_net_value(int time, NetSide side, bool through_inout) const
{
    const Net* net = get_net(side);
    return net ? net->resolve_value(time, through_inout) : Value(width());
}

void Port::set_direction(PortDirection direction)
{
    thread_contract::check_between_runs("Port::set_direction");
    // Only an input takes its net's records, so only an input may share them.
    _keep_own_record();
    _direction = direction;
    _resort_nets();
}

void Port::set_net(Net* net, NetSide side)
{
    (side == NetSide::Inside ? _inside_net : _outside_net) = net;
}

void Port::ztr_off()
{
    _ztr = false;
}

void Port::ztr_on()
{
    _ztr = true;
}

void Port::apply_options(const ParaMap& options)
{
    for (const auto& [key, value] : options.map()) {
        if (key != option_name)
            throw Error("Invalid Port option: '%s'.", key.c_str());
        if (_direction != PortDirection::Output)
            throw Error("Invalid Port ztr usage: the ztr can only be used in Outputs.");
        if (value == "off")
            ztr_off();
        else if (value == "on")
            ztr_on();
        else
            throw Error("Invalid Port option: 'ztr' only takes 'on' or 'off' as values.");
    }
}

bool Port::read_only_as_earlier_input() const
{
    return _direction == PortDirection::Input
        && _listed_only_by([](const Component* component) { return component->reads_only_earlier_inputs(); });
}

bool Port::driven_once_per_step() const
{
    return _direction == PortDirection::Output && !_inside_net
        && _listed_only_by([](const Component* component) { return component->drives_one_value_per_step(); });
}

void Port::disconnect(NetSide side)
{
    if (Net* net = get_net(side))
        net->remove_port(this);
}

void Port::resend_value(int time)
{
    // An output that reads its own record re-sends the entry in force as it
    // is: the same entries as set_value of that entry's value, without
    // decoding and packing it. Its value at every time stays as it was, so
    // it changes nothing its net resolves, as a repeat does not, even where
    // it lands before entries laid out ahead: the update of the net is
    // left out where that provably changes no history.
    if (_direction == PortDirection::Output && !_inside_net) {
        const Resent resent = _record_in_force_again(time);
        if (resent.done) {
            if (!PackedLevels::is_packed(resent.payload, width()))
                _pass_on(_value_of(resent.payload), time, false);
            else if (width() == 1)
                _pass_on(packed_level_chars[resent.payload & 0xF], time, false);
            else
                _pass_on(Packed{resent.payload}, time, false);
            return;
        }
    }
    set_value(get_value(time), time);
}

void Port::dump() const
{
    TLog log;
    log.log_message("'%s' (0x%llx) (net '%s' 0x%llx)", get_name().c_str(), identity(this),
                    _inside_net ? _inside_net->get_name().c_str() : "", identity(_inside_net));
    Dict::print();
    ValueHistory::print();
}
