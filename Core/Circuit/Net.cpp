#include "Circuit/Net.h"

#include "Circuit/Port.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"
#include "PinDriveStatus.h"
#include "PortDriveStatus.h"
#include "TLog.h"
#include "ThreadContract.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The level one driver alone puts on a bit, as the driver census resolves it.
// Built before main (the census uses no other static data), so that the
// update of every one-bit net reads it without a guard.
const std::array<char, 256> single_driver_levels = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        PinDriveStatus census;
        census.add(static_cast<char>(c));
        table[static_cast<std::size_t>(c)] = census.resolve();
    }
    return table;
}();

// The same as the packed code of that level (0xFF for none): a one-bit
// wire's latest entry is compared with it word for word.
const std::array<std::uint8_t, 256> single_driver_codes = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = packed_level_codes[static_cast<unsigned char>(single_driver_levels[c])];
    return table;
}();

const bool strong_levels_resolve_alone_to_themselves =
    single_driver_levels[static_cast<unsigned char>(LogicLevel::low)] == LogicLevel::low
    && single_driver_levels[static_cast<unsigned char>(LogicLevel::high)] == LogicLevel::high;

// Turns a driver's value into what the net carries with that driver alone.
void resolve_alone(Value& value)
{
    char* text = value.data();
    for (int i = 0; i < value.width(); ++i)
        text[i] = single_driver_levels[static_cast<unsigned char>(text[i])];
}

// What two drivers put on one bit, as their census resolves it: a floating
// one leaves the other alone. A bus with two active drivers (a memory's
// output turning undefined while the processor drives) resolves every bit
// through here instead of counting whole values.
char resolve_pair(char a, char b)
{
    if (LogicLevel::same(a, LogicLevel::high_impedance))
        return single_driver_levels[static_cast<unsigned char>(b)];
    if (LogicLevel::same(b, LogicLevel::high_impedance))
        return single_driver_levels[static_cast<unsigned char>(a)];
    PinDriveStatus census;
    census.add(a);
    census.add(b);
    return census.resolve();
}

// resolve_pair by the codes of two levels (packed_level_codes): the code of
// the level they resolve to, or 0xFF where either is no level or the result
// does not pack. A bus with a floating driver and an undefined one resolves
// through here once per update.
const std::array<std::array<std::uint8_t, 16>, 16> pair_codes = [] {
    std::array<std::array<std::uint8_t, 16>, 16> table{};
    for (std::size_t a = 0; a < 16; ++a)
        for (std::size_t b = 0; b < 16; ++b)
            table[a][b] = packed_level_chars[a] == '?' || packed_level_chars[b] == '?'
                ? 0xFF
                : packed_level_codes[static_cast<unsigned char>(resolve_pair(packed_level_chars[a], packed_level_chars[b]))];
    return table;
}();

// The census of three drivers' levels by their codes, the first code
// highest: the code of the level, or 0xFF where a code is no level or the
// result does not pack. A data bus that two memories and the processor
// drive at once (undefined outputs while a write starts) resolves bit by
// bit through here.
const std::array<std::uint8_t, 16 * 16 * 16> triple_codes = [] {
    std::array<std::uint8_t, 16 * 16 * 16> table{};
    for (std::size_t codes = 0; codes < table.size(); ++codes) {
        PinDriveStatus census;
        bool levels = true;
        for (const std::size_t code : {codes >> 8, (codes >> 4) & 0xF, codes & 0xF}) {
            levels = levels && packed_level_chars[code] != '?';
            census.add(packed_level_chars[code]);
        }
        table[codes] = levels ? packed_level_codes[static_cast<unsigned char>(census.resolve())] : 0xFF;
    }
    return table;
}();

// Debug builds check the argument of each fast path of an update as a run
// takes it (see the kernel README's path table): a broken one names itself
// on standard error and aborts, as the thread contract's checks do.
#ifndef NDEBUG
[[noreturn]] void fast_path_broken(const Net& net, int time, const std::string& what)
{
    std::fprintf(stderr, "Net '%s' at %d: %s\n", net.get_name().c_str(), time, what.c_str());
    std::abort();
}
#endif

// Whether Port::drives can be true for the port on the net while the
// layout stays: a part's own inout drives once it has a record.
bool can_drive(const Port* port, const Net* net)
{
    switch (port->get_direction()) {
    case PortDirection::Input:
        return net == port->get_net(NetSide::Inside);
    case PortDirection::Output:
        return net == port->get_net(NetSide::Outside);
    case PortDirection::Inout:
        return net == port->get_net(NetSide::Inside) && !port->get_net(NetSide::Outside);
    }
    return false;
}

}

std::atomic<std::uint64_t> Net::_layout_epoch{1};

Net::Net(const std::string& name, int width)
    : BaseObject(name)
    , ValueHistory(width)
{
    if (width < 0 || width > Value::max_width)
        throw Error("Net '%s' cannot be %d bits wide (at most %d).", name.c_str(), width, Value::max_width);
}

Net::Net(int width)
    : Net(std::string(), width)
{
}

Net::~Net()
{
    EventSimulator::forget(this);
    _hand_over_record();
    disconnect_all();
    if (_deletion_callback)
        (*_deletion_callback)(this);
}

NetSide Net::_side_of(const Port* port, const Net* net)
{
    return port->get_net(NetSide::Outside) == net ? NetSide::Outside : NetSide::Inside;
}

Net* Net::_beyond(const Port* port, const Net* net)
{
    return port->get_net(_side_of(port, net) == NetSide::Outside ? NetSide::Inside : NetSide::Outside);
}

bool Net::is_driven_through(const Port* port) const
{
    if (port->drives(this))
        return true;
    const Net* beyond = port->get_direction() == PortDirection::Inout ? _beyond(port, this) : nullptr;
    if (!beyond)
        return false;
    // The nets the census reaches through the port: those beyond it, never
    // back through this one.
    NetSet cluster;
    cluster.push_back(this);
    beyond->_collect_cluster(cluster);
    for (const Net* net : cluster)
        if (net != this && std::any_of(net->_ports.begin(), net->_ports.end(),
                                       [net](const Port* driver) { return driver->drives(net); }))
            return true;
    return false;
}

void Net::_check_side_free(const Port* port, NetSide side) const
{
    if (const Net* held = port->get_net(side))
        throw Error("The port '%s' already belongs to net '%s' (on the %s), and is being attempted to be added to "
                    "net '%s'.",
                    port->get_name().c_str(), held->get_name().c_str(), net_side_word(side), get_name().c_str());
}

void Net::_join(Port* port, NetSide side)
{
    thread_contract::check_between_runs("Net::add_port");
    _ports.push_back(port);
    port->set_net(this, side);
    ports_changed();
}

void Net::add_port(Port* port, NetSide side)
{
    _check_side_free(port, side);
    if (width() != 0 && port->width() != width())
        throw Error("The port '%s' has size %d, but is added to net '%s' with size %d.", port->get_name().c_str(),
                    port->width(), get_name().c_str(), width());
    if (width() == 0)
        _set_width(port->width());
    _join(port, side);
}

void Net::add_port_with_pinspec(Port* port, const PinSpec& pin_spec, NetSide side)
{
    _check_side_free(port, side);
    if (pin_spec.size() != port->width())
        throw Error("Port and pin-spec sizes does not match: %d bits in port and %d bits in pin-spec.", port->width(),
                    pin_spec.size());
    std::erase_if(_pin_specs, [port](const auto& entry) { return entry.first == port; });
    _pin_specs.emplace_back(port, pin_spec);
    _without_pin_specs = false;
    _join(port, side);
}

void Net::remove_port(Port* port)
{
    thread_contract::check_between_runs("Net::remove_port");
    _unshare(*port);
    std::erase_if(_pin_specs, [port](const auto& entry) { return entry.first == port; });
    _without_pin_specs = _pin_specs.empty();
    erase(_ports, port);
    for (NetSide side : {NetSide::Outside, NetSide::Inside})
        if (port->get_net(side) == this)
            port->set_net(nullptr, side);
    ports_changed();
}

void Net::replace_port(Port* old_port, Port* replacement)
{
    add_port(replacement, _side_of(old_port, this));
    const auto place = std::find(_ports.begin(), _ports.end(), old_port);
    if (place != _ports.end())
        std::rotate(place, _ports.end() - 1, _ports.end());
    remove_port(old_port);
}

void Net::disconnect_all()
{
    thread_contract::check_between_runs("Net::disconnect_all");
    for (Port* port : _ports)
        _unshare(*port);
    for (Port* port : _ports)
        for (NetSide side : {NetSide::Outside, NetSide::Inside})
            if (port->get_net(side) == this)
                port->set_net(nullptr, side);
    _ports.clear();
    _pin_specs.clear();
    _without_pin_specs = true;
    ports_changed();
}

void Net::move_ports_to(Net* other)
{
    thread_contract::check_between_runs("Net::move_ports_to");
    // Moved ports join plainly: nets with pin specs (a splice's own net) are
    // never merged.
    const PortList moving = other->_ports;
    for (Port* port : moving) {
        const NetSide side = _side_of(port, other);
        other->remove_port(port);
        add_port(port, side);
    }
}

void Net::collect_connected_nets(std::set<Net*>& nets)
{
    if (!nets.insert(this).second)
        return;
    for (Port* port : _ports) {
        if (port->get_direction() != PortDirection::Inout)
            continue;
        for (NetSide side : {NetSide::Outside, NetSide::Inside})
            if (Net* net = port->get_net(side); net && !nets.count(net))
                net->collect_connected_nets(nets);
    }
}

const PinSpec* Net::get_pin_spec(const Port* port) const
{
    for (const auto& [joined, pin_spec] : _pin_specs)
        if (joined == port)
            return &pin_spec;
    return nullptr;
}

char Net::_narrowed_level_at(int time, const Port* port) const
{
    return _narrowed_value_at(time, port).c_str()[0];
}

Value Net::_narrowed_value_at(int time, const Port* port) const
{
    Value value = value_at(time);
    const PinSpec* pin_spec = get_pin_spec(port);
    if (!pin_spec)
        return value;
    Value seen(port->width());
    for (int i = 0; i < seen.width(); ++i) {
        const int bit = pin_spec->map_bit(i);
        // A mapping beyond this net's width finds nothing there.
        seen.bit(i) = bit < value.width() ? value.bit(bit) : LogicLevel::undefined;
    }
    return seen;
}

Value Net::resolve_value(int time, bool through_inout) const
{
    PortDriveStatus census(width());
    for (const Port* port : _ports) {
        if (port->drives(this))
            census.add(port->get_value(time));
        if (!through_inout || port->get_direction() != PortDirection::Inout
            || port->get_net(NetSide::Outside) != this)
            continue;
        if (const Net* inside = port->get_net(NetSide::Inside); inside && inside->width() == width())
            census.add(inside->resolve_value(time, true));
    }
    return census.resolve();
}

Net::Sorting Net::_sorting() const
{
    Sorting sorting;
    sorting.simple = _pin_specs.empty();
    for (Port* port : _ports) {
        const PortDirection direction = port->get_direction();
        if (direction == PortDirection::Inout)
            sorting.simple = false;
        else if (port->drives(this))
            sorting.drivers.push_back(port);
        if ((direction == PortDirection::Input && port->get_net(NetSide::Outside) == this)
            || (direction == PortDirection::Output && port->get_net(NetSide::Inside) == this))
            sorting.readers.push_back(port);
    }
    const auto& drivers = sorting.drivers;
    const auto& readers = sorting.readers;
    const Port* single_driver = drivers.size() == 1 ? drivers.front() : nullptr;
    sorting.one_bit_wire = sorting.simple && single_driver && width() == 1 && single_driver->width() == 1;
    // The updates check the pair again: subscribers may change between runs.
    if (!plain_kernel && sorting.one_bit_wire && readers.size() >= 2)
        for (std::size_t i = 0; i < std::min<std::size_t>(readers.size() - 1, 256); ++i)
            if (_first_told_alike(*readers.back(), *readers[i])) {
                sorting.last_told_alike = true;
                sorting.told_alike_before = static_cast<std::uint8_t>(i);
                break;
            }
    sorting.read_by_inputs = _pin_specs.empty() && std::all_of(readers.begin(), readers.end(), [](const Port* port) {
                                 return port->get_direction() == PortDirection::Input;
                             });
    // A circuit's input drives its inside net with what it reads outside:
    // that changes with no record of its own, so no update is left out.
    sorting.drivers_record_changes = std::none_of(drivers.begin(), drivers.end(), [](const Port* port) {
        return port->get_direction() == PortDirection::Input;
    });
    sorting.read_as_earlier_inputs = std::all_of(readers.begin(), readers.end(),
                                                 [](const Port* port) { return port->read_only_as_earlier_input(); });
    sorting.at_once_driver = sorting.simple && sorting.read_as_earlier_inputs && single_driver
            && single_driver->driven_once_per_step()
        ? single_driver
        : nullptr;
    const bool led_alone = sorting.read_by_inputs && sorting.drivers_record_changes;
    sorting.level_at_once_driver = sorting.one_bit_wire && led_alone ? sorting.at_once_driver : nullptr;
    sorting.word_at_once_driver = !sorting.one_bit_wire && led_alone && sorting.at_once_driver
            && sorting.at_once_driver->width() == width()
        ? sorting.at_once_driver
        : nullptr;
    return sorting;
}

void Net::_sort_ports()
{
    Sorting sorting = _sorting();
    _simple = sorting.simple;
    _drivers = std::move(sorting.drivers);
    _readers = std::move(sorting.readers);
    _single_driver = _drivers.size() == 1 ? _drivers.front() : nullptr;
    _single_reader = _readers.size() == 1 ? _readers.front() : nullptr;
    _one_bit_wire = sorting.one_bit_wire;
    _last_told_alike = sorting.last_told_alike;
    _told_alike_before = sorting.told_alike_before;
    _read_by_inputs = sorting.read_by_inputs;
    _drivers_record_changes = sorting.drivers_record_changes;
    _read_as_earlier_inputs = sorting.read_as_earlier_inputs;
    _at_once_driver = sorting.at_once_driver;
    _level_at_once_driver = sorting.level_at_once_driver;
    _word_at_once_driver = sorting.word_at_once_driver;
    _sorted = true;
}

bool Net::readers_post_nothing_ahead() const
{
    // A net joined to others updates their readers too.
    return _sorted && _simple && !has_subscribers() && std::all_of(_readers.begin(), _readers.end(), [](const Port* port) {
        return port->get_direction() == PortDirection::Output && !port->get_net(NetSide::Outside)
            && !port->has_subscribers();
    });
}

void Net::update(int time)
{
    const EventSimulator* simulator = EventSimulator::instance();
    const bool now = simulator && time == simulator->current_time();
    if (!_sorted)
        _sort_ports();
    if constexpr (plain_kernel) {
        _update_by_value(time, now);
        return;
    }
    // A one-bit wire's update costs little more than the check, and nearly
    // every one changes the net.
    if (_one_bit_wire)
        _update_one_bit(time, now);
    else
        _update_unless_nothing_changes(time, now);
}

void Net::_update_unless_nothing_changes(int time, bool now)
{
    if (!now || !_value_changes_nothing(time))
        _update_by_value(time, now);
#ifndef NDEBUG
    else
        _expect_census(time, _own_value_at(time), "an update left out");
#endif
}

bool Net::update_changes_nothing(int time) const
{
    if (_one_bit_wire)
        return level_changes_nothing(_single_driver->get_level(time), time);
    return _value_changes_nothing(time);
}

bool Net::_undefined_word_changes_nothing(const Port& driver, int time) const
{
    // Between two read cycles a data bus's drivers turn undefined one after
    // the other: from the second on, the bus already holds u. The update
    // would resolve to u, which every net of the cluster ends in and every
    // reader follows: the walk left out for the word it holds
    // (_cluster_holds), recording nothing. The driver records no other word
    // at the time in the step (nor one before entries laid out ahead, which
    // would make a repeat among them a change to note).
    const int bits = width();
    static_assert(PinDriveStatus::undefines_the_bit(LogicLevel::undefined));
    const Packed undefined{PackedLevels::of_level(LogicLevel::undefined, bits)};
    if (_one_bit_wire || !_own_repeats_word(undefined.payload, time) || driver.latest_time() != time)
        return false;
    if (_simple) {
        if (!_sorted || !_readers_follow())
            return false;
    } else {
        _know_cluster();
        if (!_cluster->uniform || !_cluster_holds(undefined, time))
            return false;
    }
    if (!driver.driven_once_per_step())
        return false;
#ifndef NDEBUG
    _expect_census(time, undefined, "an undefined word left out");
#endif
    return true;
}

bool Net::_readers_follow() const
{
    for (const Port* reader : _readers)
        if (!reader->follows(*this))
            return false;
    return true;
}

bool Net::_value_changes_nothing(int time) const
{
    // Nearly every posted update follows a change noted on this very net:
    // that answers for a cluster too, before its layout is looked at.
    if (!_settled)
        return false;
    if (_simple)
        return _readers_hold(time);
    _know_cluster();
    if (!_cluster->uniform)
        return false;
    for (const Net* net : _cluster->nets)
        if (!net->_sorted || !net->_settled || !net->_readers_hold(time))
            return false;
    return true;
}

inline bool Net::_wire_holds_level(char level, int time) const
{
    const std::uint8_t carried = single_driver_codes[static_cast<unsigned char>(level)];
    if (!_own_repeats_level(carried, time))
        return false;
    // A reader that follows this record repeats the level with it.
    for (const Port* reader : _readers)
        if (!reader->repeats_level_unless_following(*this, carried, time))
            return false;
    return true;
}

bool Net::level_changes_nothing(char level, int time) const
{
    return _read_by_inputs && _drivers_record_changes && _wire_holds_level(level, time);
}

void Net::take_repeated_level(char level, int time)
{
    if (!_wire_holds_level(level, time))
        _update_at_once(time);
}

void Net::_update_at_once(int time)
{
    _update_sorted(time, true);
}

bool Net::_readers_hold(int time) const
{
    if (!_read_by_inputs || !_drivers_record_changes || !_own_latest_packed_by(time))
        return false;
    // A reader that follows this record holds what it holds.
    for (const Port* reader : _readers)
        if (!reader->follows(*this) && !reader->repeats_latest_of(*this, time))
            return false;
    return true;
}

void Net::clear_history()
{
    ValueHistory::clear();
    _settled = false;
    _latest_change_time = INT_MIN;
    if constexpr (plain_kernel)
        return;
    // The one driver of a net that takes its every change at once records
    // each level or word the net records, at the same time and right before
    // it; where the two would differ it takes a copy of its own first
    // (take_level_of_follower, take_word_of_follower). Following from the
    // start of the run, a gate's output or a Split's slice stores and keeps
    // no history besides its net's. The ports are sorted now, so that the
    // run's first change goes at once.
    if (!_sorted)
        _sort_ports();
    if (Port* driver = _following_driver_port())
        _lead_from_start(*driver);
}

void Net::_let_driver_go()
{
    // The driver whose changes the net takes at once, or one that began to
    // follow in the middle of a run (lead_last_driver).
    for (Port* port : _ports)
        if (port->get_direction() != PortDirection::Input)
            _unshare(*port);
}

Port* Net::_following_driver_port() const
{
    const Port* following = _level_at_once_driver ? _level_at_once_driver : _word_at_once_driver;
    if (!following)
        return nullptr;
    const auto found = std::find(_ports.begin(), _ports.end(), following);
    return found == _ports.end() ? nullptr : *found;
}

void Net::_update_by_value(int time, bool now)
{
    if (plain_kernel || !_simple) {
        _update_cluster(time, now);
        return;
    }
    Packed packed{};
    if (_resolve_simple_packed(time, packed)) {
        _hand_out(packed, time, now, "a packed resolution");
        return;
    }
    _hand_out(_resolve_simple(time), time, now, "a resolution of whole values");
}

template <typename Resolved>
void Net::_hand_out(const Resolved& value, int time, bool now, [[maybe_unused]] const char* path)
{
    _record(value, time, now);
    // After the record: a driver that follows it reads the value there.
#ifndef NDEBUG
    _expect_census(time, value, path);
#endif
    _resolved(time, now);
    _set_readers(value, time, now);
}

void Net::_set_reader_level(Port* port, char level, int time, bool now)
{
    if (port->get_direction() == PortDirection::Input) {
        if (_share_with(*port, level, time))
            return;
        if (now) {
            port->record_level_unless_repeat(level, time);
            return;
        }
    }
    port->set_level(level, time);
}

void Net::_update_one_bit(char driven, int time, bool now)
{
    // The wire of a gate-level design: what the general path below does
    // with one driver, done on the level alone without building values.
    const char level = single_driver_levels[static_cast<unsigned char>(driven)];
    _record_level_shared(level, time, now);
    // After the record: a driver that follows it reads the level there.
#ifndef NDEBUG
    _expect_census(time, Value(level, 1), "a one-bit wire's update");
#endif
    _set_readers_level(level, time, now);
}

void Net::_set_readers_level(char level, int time, bool now)
{
    if (_single_reader) {
        _set_reader_level(_single_reader, level, time, now);
        return;
    }
    // Both inputs of a gate on one wire, the second the last reader: its
    // tell would post the gate's evaluation again, which its time runs
    // once. Asked before any reader is set (see _tells_like). The loop
    // itself stays as it is for every wire.
    std::size_t count = _readers.size();
    if (_last_told_alike && _last_reader_told_again())
        --count;
    for (std::size_t i = 0; i < count; ++i)
        _set_reader_level(_readers[i], level, time, now);
}

bool Net::_last_reader_told_again() const
{
    return _tells_like(*_readers.back(), *_readers[_told_alike_before]);
}

void Net::_update_one_bit(int time, bool now)
{
    _update_one_bit(_single_driver->get_level(time), time, now);
}

void Net::take(char driven, int time)
{
    if (_one_bit_wire) {
        _update_one_bit(driven, time, true);
        return;
    }
    _note_entries_ahead(time);
    _update_by_value(time, true);
}

void Net::take_change(int time)
{
    if (!_one_bit_wire)
        _note_entries_ahead(time);
    _update_sorted(time, true);
}

void Net::_note_entries_ahead(int time)
{
    // A driver's record before entries it laid out ahead may make a repeat
    // among them a change, whose update, posted as a repeat, must not be
    // left out: the net is not settled before the latest of them. A
    // one-bit wire never leaves out a posted update.
    if (const int latest = _single_driver->latest_time(); latest > time)
        note_change(latest);
}

void Net::take_level_of_follower(Port& driver, char level, int time)
{
    // A gate's change on a wire: what the full form below does where that
    // needs no call but the readers' tells, so that it keeps no frame for
    // the rare calls; the at-once time already opened, the record appended
    // in the block at hand.
    const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
    if (takes_level_at_once(&driver) && EventSimulator::takes_changes_at_once_without_call(time)
        && single_driver_codes[static_cast<unsigned char>(level)] == code
        && _lead_level_without_call(driver, code, time)) {
#ifndef NDEBUG
        _expect_census(time, Value(level, 1), "a level its follower takes at once");
#endif
        _set_readers_level_without_frame(level, time);
        return;
    }
    _take_level_of_follower_in_full(driver, level, time);
}

void Net::_set_readers_level_without_frame(char level, int time)
{
    // Every way ends in a call, so that none saves registers.
    Port* const reader = _single_reader;
    if (!reader) {
        _set_readers_level_apart(level, time);
        return;
    }
    if (reader->get_direction() == PortDirection::Input && _shares_by_post(*reader)) {
        _share_by_post(*reader, time);
        return;
    }
    _set_reader_level_apart(reader, level, time);
}

void Net::_set_readers_level_apart(char level, int time)
{
    _set_readers_level(level, time, true);
}

void Net::_set_reader_level_apart(Port* reader, char level, int time)
{
    _set_reader_level(reader, level, time, true);
}

void Net::_take_level_of_follower_in_full(Port& driver, char level, int time)
{
    // The wire records the level as it is only where one driver alone
    // resolves to it; then it records it for both, as its update would.
    const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
    if (takes_level_at_once(&driver) && EventSimulator::takes_changes_at_once(time)
        && single_driver_codes[static_cast<unsigned char>(level)] == code && _lead_level(driver, level, code, time)) {
#ifndef NDEBUG
        _expect_census(time, Value(level, 1), "a level its follower takes at once");
#endif
        _set_readers_level(level, time, true);
        return;
    }
    driver._set_level_apart(level, time);
}

void Net::lead_last_driver(Port& driver)
{
    if (_read_by_inputs && _drivers_record_changes)
        _lead_from_now(driver);
}

void Net::take_last_level_of_follower(Port& driver, char level, int time)
{
    // As take_level_of_follower, without a frame where that needs no call.
    const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
    if (_read_by_inputs && _drivers_record_changes && single_driver_codes[static_cast<unsigned char>(level)] == code
        && _lead_level_without_call(driver, code, time)) {
#ifndef NDEBUG
        _expect_census(time, Value(level, 1), "a last level its follower takes at once");
#endif
        _set_readers_level_without_frame(level, time);
        return;
    }
    _take_last_level_of_follower_in_full(driver, level, time);
}

void Net::_take_last_level_of_follower_in_full(Port& driver, char level, int time)
{
    // The conditions of take_level_of_follower, but for the route, which
    // the driver has found at once for this drive.
    const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
    if (!_read_by_inputs || !_drivers_record_changes || single_driver_codes[static_cast<unsigned char>(level)] != code
        || !_lead_level(driver, level, code, time)) {
        driver._set_last_level_apart(level, time);
        return;
    }
#ifndef NDEBUG
    _expect_census(time, Value(level, 1), "a last level its follower takes at once");
#endif
    _set_readers_level(level, time, true);
}

void Net::take_word_of_follower(Port& driver, Packed packed, int time, const Value* value)
{
    // The bus records the word as it is only where one driver alone
    // resolves to it; then it records it for both, as its update would. A
    // follower lays out no entries ahead (those go in turn, with a copy of
    // its own), so there are none to note.
    Packed resolved{};
    if (_word_at_once_driver == &driver && EventSimulator::takes_changes_at_once(time)
        && _alone_packed(packed.payload, resolved) && resolved.payload == packed.payload
        && _lead_word(driver, packed, time)) {
#ifndef NDEBUG
        _expect_census(time, packed, "a packed value its follower takes at once");
#endif
        _resolved(time, true);
        _set_readers(packed, time, true);
        return;
    }
    driver._set_word_apart(packed, time, value);
}

void Net::_update_cluster(int time, bool now)
{
    if constexpr (plain_kernel) {
        // Every net of the cluster resolves for itself on the walk.
        NetSet visited;
        _update(time, visited, now);
        return;
    }
    Packed packed{};
    if (_resolve_cluster_packed(time, packed)) {
#ifndef NDEBUG
        _expect_census(time, _value_of(packed.payload), "a packed cluster resolution");
#endif
        if (now && _cluster_holds(packed, time)) {
            // What the walk would leave: every net settled as resolved.
            _resolved(time, true);
            for (const WalkStep& step : _cluster->walk)
                step.net->_resolved(time, true);
            return;
        }
        _spread_over_cluster(time, now, packed);
        return;
    }
    bool cluster_wide = false;
    const Value own = _resolve_cluster(time, cluster_wide);
    if (cluster_wide) {
        _spread_over_cluster(time, now, own);
        return;
    }
    NetSet visited;
    _spread(time, visited, now, own);
}

bool Net::_cluster_holds(Packed packed, int time) const
{
    // About half of a data bus's updates resolve to the word it holds (a
    // memory's output turning undefined or off while another driver keeps
    // the bus undefined): the walk would record nothing and tell no reader.
    // This net comes first, and its latest word answers most changes.
    for (const Net* net : _cluster->nets)
        if (!net->_sorted || !net->_own_repeats_word(packed.payload, time) || !net->_readers_follow())
            return false;
    return true;
}

template <typename Resolved>
void Net::_spread_over_cluster(int time, bool now, const Resolved& value)
{
    // _know_cluster has run in the resolution.
#ifndef NDEBUG
    const std::vector<DriverRecord> before = _driver_records();
#endif
    _record(value, time, now);
    _resolved(time, now);
    for (const WalkStep& step : _cluster->walk) {
        Net* net = step.net;
        if (!step.records) {
            net->_set_readers(value, time, now);
            continue;
        }
        if (!net->_sorted)
            net->_sort_ports();
        net->_record(value, time, now);
        net->_resolved(time, now);
    }
    _set_readers(value, time, now);
    // The value held for the whole walk only while no driver recorded.
#ifndef NDEBUG
    if (_driver_records() != before)
        fast_path_broken(*this, time, "a driver recorded during the walk of a value held cluster-wide");
#endif
}

#ifndef NDEBUG
std::vector<Net::DriverRecord> Net::_driver_records() const
{
    std::vector<DriverRecord> records;
    for (const ClusterPort& driver : _cluster->drivers) {
        const std::size_t size = driver.port->size();
        records.push_back({size, size ? driver.port->time_of_entry(size - 1) : 0,
                           size ? driver.port->value_of_entry(size - 1).to_string() : std::string()});
    }
    return records;
}

void Net::_expect_census(int time, Packed resolved, const char* path) const
{
    _expect_census(time, _value_of(resolved.payload), path);
}

void Net::_expect_census(int time, const Value& resolved, const char* path) const
{
    const Value census = _census_of_bits(time);
    if (resolved.to_string() != census.to_string())
        fast_path_broken(*this, time,
                         std::string(path) + " gave " + resolved.to_string() + ", the census " + census.to_string());
}
#endif

void Net::_update(int time, NetSet& visited, bool now)
{
    if (!_sorted)
        _sort_ports();
    bool cluster_wide = false;
    const Value own = _resolve_cluster(time, cluster_wide);
    _spread(time, visited, now, own);
}

void Net::_spread(int time, NetSet& visited, bool now, const Value& value)
{
    _record(value, time, now);
    _resolved(time, now);

    visited.push_back(this);
    for (std::size_t i = 0; i < _ports.size(); ++i) {
        const Port* port = _ports[i];
        if (port->get_direction() != PortDirection::Inout)
            continue;
        Net* other = _beyond(port, this);
        if (other && !visited.contains(other)) {
            NetSet branch = visited;
            other->_update(time, branch, now);
        }
    }
    _set_readers(value, time, now);
}

inline void Net::_set_readers(Packed packed, int time, bool now)
{
    for (std::size_t i = 0; i < _readers.size(); ++i) {
        Port* port = _readers[i];
        if (!_pin_specs.empty() || port->get_direction() != PortDirection::Input || !_share_with(*port, packed, time)) {
            _set_readers(_value_of(packed.payload), time, now, i);
            return;
        }
    }
}

void Net::_set_readers(const Value& value, int time, bool now, std::size_t first)
{
    // Readers are set even when the value did not change; an unchanged
    // value notifies nobody. An input only records what it is set to, so a
    // repeat of its latest entry is left out as the net leaves out its own
    // (see _record); an output of a circuit also passes the value on, so it
    // is always set. An input that sees the value as the net records it
    // shares the net's record.
    const auto set = [this, time, now](Port* port, const Value& seen, bool as_recorded) {
        if (port->get_direction() == PortDirection::Input) {
            if (as_recorded && _share_with(*port, seen, time))
                return;
            if (now) {
                port->record_unless_repeat(seen, time);
                return;
            }
        }
        port->set_value(seen, time);
    };
    for (std::size_t i = first; i < _readers.size(); ++i) {
        Port* port = _readers[i];
        if (!_pin_specs.empty() && get_pin_spec(port))
            set(port, _narrowed_value_at(time, port), false);
        else
            set(port, value, true);
    }
}

void Net::_record(const Value& value, int time, bool now)
{
    // In a run every net update, and every input it sets, records at the
    // simulator's current time, which never goes back until the histories
    // are cleared. A record that repeats the latest entry text for text then
    // changes no value the history gives at any time, only its count of
    // entries, which in a long run of a bus that mostly holds still is most
    // of its memory; so it is left out.
    _record_shared(value, time, now);
}

void Net::take(const Value& driven, int time)
{
    if (_one_bit_wire || driven.width() != width()) {
        take_change(time);
        return;
    }
    _note_entries_ahead(time);
    Value value = driven;
    resolve_alone(value);
    _hand_out(value, time, true, "a value taken at once");
}

void Net::take(Packed driven, int time)
{
    if (_single_driver->width() != width()) {
        take_change(time);
        return;
    }
    Packed value{};
    if (_one_bit_wire || !_alone_packed(driven.payload, value)) {
        take(_value_of(driven.payload), time);
        return;
    }
    _note_entries_ahead(time);
    _hand_out(value, time, true, "a packed value taken at once");
}

Value Net::_resolve_simple(int time) const
{
    // Without inout ports and pin specs the net is a cluster of its own and
    // every driver covers the whole width, so the census can count whole
    // values.
    if (_drivers.empty()) {
        Value value(width());
        value.set_high_impedance();
        return value;
    }
    if (_drivers.size() == 1) {
        Value value = _drivers.front()->get_value(time);
        if (value.width() == width()) {
            resolve_alone(value);
            return value;
        }
    }
    PortDriveStatus census(width());
    for (const Port* port : _drivers)
        census.add(port->get_value(time));
    return census.resolve();
}

inline bool Net::_alone_packed(std::uint32_t payload, Packed& resolved) const
{
    // As resolve_alone: L and H stay as they are, one level stays one level,
    // and other values where every level resolves to itself.
    if (strong_levels_resolve_alone_to_themselves && PackedLevels::is_binary(payload, width())) {
        resolved = {payload};
        return true;
    }
    // An address turning undefined between two cycles, and its slices.
    static_assert(PinDriveStatus::undefines_the_bit(LogicLevel::undefined));
    if (PackedLevels::all_undefined(payload, width())) {
        resolved = {PackedLevels::of_level(LogicLevel::undefined, width())};
        return true;
    }
    return _alone_packed_otherwise(payload, resolved);
}

bool Net::_alone_packed_otherwise(std::uint32_t payload, Packed& resolved) const
{
    char level = 0;
    if (PackedLevels::uniform_level(payload, width(), level)) {
        const char alone = single_driver_levels[static_cast<unsigned char>(level)];
        if (packed_level_codes[static_cast<unsigned char>(alone)] == 0xFF)
            return false;
        resolved = {PackedLevels::of_level(alone, width())};
        return true;
    }
    char text[Value::max_width];
    PackedLevels::unpack(payload, width(), text);
    for (int i = 0; i < width(); ++i)
        if (single_driver_levels[static_cast<unsigned char>(text[i])] != text[i])
            return false;
    resolved = {payload};
    return true;
}

bool Net::_pair_packed(std::uint32_t first, std::uint32_t second, Packed& resolved) const
{
    // As resolve_pair bit by bit, where one value is one level and the
    // other one level too, or L and H only (a memory's output undefined
    // while another part drives).
    char first_level = 0;
    char second_level = 0;
    const bool first_uniform = PackedLevels::uniform_level(first, width(), first_level);
    const bool second_uniform = PackedLevels::uniform_level(second, width(), second_level);
    // A '?' (no level) takes a code whose row and column hold no result.
    const auto code_of = [](char level) { return packed_level_codes[static_cast<unsigned char>(level)] & 0xF; };
    const std::uint8_t low = code_of(LogicLevel::low);
    const std::uint8_t high = code_of(LogicLevel::high);
    std::uint8_t code = 0xFF;
    if (first_uniform && second_uniform) {
        code = pair_codes[code_of(first_level)][code_of(second_level)];
    } else if (first_uniform && PackedLevels::is_binary(second, width())) {
        const auto& with_first = pair_codes[code_of(first_level)];
        if (with_first[low] != with_first[high])
            return false;
        code = with_first[low];
    } else if (second_uniform && PackedLevels::is_binary(first, width())) {
        const std::uint8_t second_code = code_of(second_level);
        if (pair_codes[low][second_code] != pair_codes[high][second_code])
            return false;
        code = pair_codes[low][second_code];
    }
    if (code == 0xFF)
        return false;
    resolved = {PackedLevels::of_level(packed_level_chars[code], width())};
    return true;
}

bool Net::_resolve_simple_packed(int time, Packed& resolved) const
{
    // One driver of the net's width whose value packs (an address), as
    // _resolve_simple finds it.
    std::uint32_t payload = 0;
    return _drivers.size() == 1 && _drivers.front()->width() == width()
        && _drivers.front()->get_packed(time, payload) && _alone_packed(payload, resolved);
}

bool Net::_resolve_cluster_packed(int time, Packed& resolved) const
{
    // _resolve_uniform where it finds the value for the whole cluster and
    // at most two drivers are active (the data bus always), read from the
    // drivers' packed words.
    _know_cluster();
    if (!_cluster->resolves_packed)
        return false;
    for (const Net* net : _cluster->nets)
        if (net->has_subscribers())
            return false;
    // A part's own inout drives once it has a record.
    for (const auto& [net, port] : _cluster->own_inouts)
        if (port->drives(net))
            return false;
    const int w = width();
    int active = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    for (const Port* port : _cluster->packed_drivers) {
        std::uint32_t payload = 0;
        if (!port->packed_at_latest_first(time, payload))
            return false;
        if (PackedLevels::all_high_impedance(payload, w))
            continue;
        // A memory's output turning undefined, or undefined while the other
        // drives or floats (three of a data bus's four updates a read
        // cycle): every bit is undefined whatever the drivers not yet read
        // put there.
        static_assert(PinDriveStatus::undefines_the_bit(LogicLevel::undefined));
        if (PackedLevels::all_undefined(payload, w)) {
            resolved = {PackedLevels::of_level(LogicLevel::undefined, w)};
            return true;
        }
        if (++active == 1)
            first = payload;
        else if (active == 2)
            second = payload;
        else if (active == 3 && w <= PackedLevels::max_width)
            third = payload;
        else
            return false;
    }
    if (active == 0) {
        resolved = {PackedLevels::of_level(LogicLevel::high_impedance, width())};
        return true;
    }
    if (active == 1)
        return _alone_packed(first, resolved);
    if (active == 2)
        return _pair_packed(first, second, resolved);
    // Three drivers of at most eight bits: a level's code in every four
    // bits, and every result packs.
    std::uint32_t word = 0;
    for (int i = 0; i < width(); ++i) {
        const int shift = 4 * i;
        const std::uint8_t code = triple_codes[((first >> shift) & 0xF) << 8 | ((second >> shift) & 0xF) << 4
                                               | ((third >> shift) & 0xF)];
        if (code == 0xFF)
            return false;
        word |= std::uint32_t(code) << shift;
    }
    resolved = {word};
    return true;
}

Value Net::_resolve_cluster(int time, bool& cluster_wide) const
{
    Value value;
    if (!plain_kernel && _resolve_uniform(time, value, cluster_wide)) {
#ifndef NDEBUG
        _expect_census(time, value, "a census of whole values over the cluster");
#endif
        return value;
    }
    cluster_wide = false;
    return _census_of_bits(time);
}

Value Net::_census_of_bits(int time) const
{
    Value value(width());
    DriverValues drivers;
    NetSet visited;
    for (int bit = 0; bit < width(); ++bit) {
        visited.reset_to(this);
        PinDriveStatus census;
        _census(bit, time, visited, drivers, census);
        value.bit(bit) = census.resolve();
    }
    return value;
}

void Net::_collect_cluster(NetSet& nets) const
{
    nets.push_back(this);
    for (const Port* port : _ports) {
        if (port->get_direction() != PortDirection::Inout)
            continue;
        if (const Net* other = _beyond(port, this); other && !nets.contains(other))
            other->_collect_cluster(nets);
    }
}

void Net::_walk_beyond(const NetSet& visited, std::vector<WalkStep>& walk) const
{
    for (const Port* port : _ports) {
        if (port->get_direction() != PortDirection::Inout)
            continue;
        Net* other = _beyond(port, this);
        if (!other || visited.contains(other))
            continue;
        NetSet branch = visited;
        branch.push_back(other);
        walk.push_back({other, true});
        other->_walk_beyond(branch, walk);
        walk.push_back({other, false});
    }
}

Net::ClusterLayout Net::_cluster_layout() const
{
    ClusterLayout layout;
    NetSet cluster;
    _collect_cluster(cluster);
    layout.nets.assign(cluster.begin(), cluster.end());
    NetSet visited;
    visited.push_back(this);
    _walk_beyond(visited, layout.walk);
    for (const Net* net : cluster) {
        if (net->width() != width() || !net->_pin_specs.empty())
            layout.uniform = false;
        for (const Port* port : net->_ports) {
            if (!can_drive(port, net))
                continue;
            layout.drivers.push_back({net, port});
            if (port->get_direction() == PortDirection::Input
                || (port->get_direction() == PortDirection::Output
                    && (port->get_net(NetSide::Inside) || port->width() != width())))
                layout.drivers_own_records = false;
            else if (port->get_direction() == PortDirection::Inout)
                layout.own_inouts.push_back({net, port});
            else
                layout.packed_drivers.push_back(port);
        }
    }
    layout.resolves_packed = layout.uniform && layout.drivers_own_records
        && layout.packed_drivers.size() <= static_cast<std::size_t>(PinDriveStatus::max_drivers);
    if (!layout.resolves_packed) {
        layout.own_inouts.clear();
        layout.packed_drivers.clear();
    }
    return layout;
}

void Net::_learn_cluster() const
{
    const std::uint64_t epoch = _layout_epoch.load(std::memory_order_relaxed);
    ClusterLayout layout = _cluster_layout();
    layout.epoch = epoch;
    if (_cluster)
        *_cluster = std::move(layout);
    else
        _cluster = std::make_unique<ClusterLayout>(std::move(layout));
}

bool Net::_resolve_uniform(int time, Value& value, bool& cluster_wide) const
{
    // When every net of the cluster has this width and none maps bits through
    // a pin spec, the census of bit b visits every net of the cluster and
    // counts bit b of every driver exactly once, whatever the route. Counting
    // whole driver values over the cluster then gives the same census with
    // one read of each driver instead of one per bit.
    _know_cluster();
    if (!_cluster->uniform)
        return false;
    // A driver that floats every bit changes no bit's census unless every
    // driver floats, so only the others are counted; with one of them left,
    // the cluster carries what that driver alone gives.
    // The value holds for the whole walk of the update when every driver is
    // an output reading its own record and no net has a subscriber of its
    // own (the kernel README's path table; the measurements that led to it in
    // its MEASUREMENTS.md).
    cluster_wide = true;
    int drivers = 0;
    int active = 0;
    Value single;
    Value second;
    PortDriveStatus census(width());
    for (const Net* net : _cluster->nets)
        if (net->has_subscribers())
            cluster_wide = false;
    for (const auto& [net, port] : _cluster->drivers) {
        if (!port->drives(net))
            continue;
        // Its own record: a floating one is seen from the packed entry.
        const bool own_record = port->get_direction() == PortDirection::Output && !port->get_net(NetSide::Inside);
        if (!own_record)
            cluster_wide = false;
        else if (port->width() != width())
            return false;
        else if (port->floats_at(time)) {
            ++drivers;
            continue;
        }
        Value driven = port->get_value(time);
        if (driven.width() != width())
            return false;
        ++drivers;
        if (driven.is_all_high_impedance())
            continue;
        if (++active == 1) {
            single = std::move(driven);
            continue;
        }
        if (active == 2) {
            second = std::move(driven);
            continue;
        }
        if (active == 3) {
            census.add(single);
            census.add(second);
        }
        census.add(driven);
    }
    // Too many drivers: the bit-by-bit census reports it.
    if (drivers > PinDriveStatus::max_drivers)
        return false;
    if (active == 0) {
        value = Value(width());
        value.set_high_impedance();
    } else if (active == 1) {
        resolve_alone(single);
        value = single;
    } else if (active == 2) {
        char* text = single.data();
        const char* other = second.c_str();
        for (int i = 0; i < width(); ++i)
            text[i] = resolve_pair(text[i], other[i]);
        value = single;
    } else {
        value = census.resolve();
    }
    return true;
}

const Value& Net::_driver_value(const Port* port, int time, DriverValues& drivers)
{
    // Reading a driver is a history lookup; the census of every bit of one
    // resolution sees the same value, so it is read once.
    for (const auto& [known, value] : drivers)
        if (known == port)
            return value;
    drivers.emplace_back(port, port->get_value(time));
    return drivers.back().second;
}

void Net::_census(int bit, int time, NetSet& visited, DriverValues& drivers, PinDriveStatus& census) const
{
    // A pin spec may map a port bit beyond a narrower net: no driver there.
    if (bit >= width())
        return;
    for (const Port* port : _ports) {
        int index = bit;
        if (const PinSpec* pin_spec = get_pin_spec(port)) {
            if (!pin_spec->contains_bit(bit))
                continue;
            index = pin_spec->index_of(bit);
        }
        if (port->drives(this))
            census.add(_driver_value(port, time, drivers).bit(index));
        if (port->get_direction() != PortDirection::Inout)
            continue;
        const Net* other = _beyond(port, this);
        if (!other || visited.contains(other))
            continue;
        visited.push_back(other);
        const PinSpec* other_spec = other->get_pin_spec(port);
        PinDriveStatus other_census;
        other->_census(other_spec ? other_spec->map_bit(index) : index, time, visited, drivers, other_census);
        census.merge(other_census);
    }
}

void Net::set_deletion_callback(std::function<void(Net*)> callback)
{
    if (callback)
        _deletion_callback = std::make_unique<std::function<void(Net*)>>(std::move(callback));
    else
        _deletion_callback.reset();
}

void Net::dump() const
{
    std::string names;
    for (const Port* port : _ports)
        names += port->get_name() + " ";
    TLog log;
    log.log_message("Net '%s' %p:  %s", get_name().c_str(), static_cast<const void*>(this), names.c_str());
    Dict::print();
}
