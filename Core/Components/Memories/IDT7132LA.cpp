/*
 * Simulates a dual-port RAM by looking back in time. A change on an input books evaluations at
 * that time plus each delay that could then matter. An evaluation picks the step for the changed
 * port, and the step checks the recorded inputs to see whether its conditions have held long
 * enough. Reads set the buffer's input, enable changes go into a record of their own, and writes
 * put the data pins' value into the cells both sides share. After the step the buffer is driven.
 * The delays booked and the delays looked back by must therefore come from the same timing row.
 */
#include "Components/Memories/IDT7132LA.h"

#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/BusBuffer.h"
#include "Logic.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <climits>

// Each number is a row in timings, so the two tables must keep the same order: LA35 gives 2, the
// row with t_aa 35.
const std::map<std::string, int> IDT7132LA::device_grades = {
    {"LA20", 0}, {"LA25", 1}, {"LA35", 2}, {"LA55", 3}, {"LA100", 4},
};

const IDT7132LA::Timing IDT7132LA::timings[5] = {
    // t_aa t_aoe t_oh t_lz t_hz t_ew t_wp t_rw_recheck t_busy
    {20, 11, 3, 0, 10, 15, 15, 10, 20},
    {25, 12, 3, 0, 10, 20, 15, 10, 20},
    {35, 20, 3, 0, 15, 30, 25, 15, 20},
    {55, 25, 3, 5, 25, 40, 30, 30, 30},
    {100, 40, 10, 5, 40, 90, 55, 40, 50},
};

namespace {

const Value undefined_byte("UUUUUUUU", 0);
const Value high("H", 0);
const Value low("L", 0);

}

IDT7132LA::IDT7132LA(const std::string& name, const ParaMap& parameters)
    : Component(class_name, name, parameters)
    , GenericMemory(this)
    , _cells(size, 8)
{
    _create_side(_sides[0], "L", "left");
    _create_side(_sides[1], "R", "right");
    apply_parameters();
}

IDT7132LA::~IDT7132LA() = default;

void IDT7132LA::_create_side(Side& side, const char* suffix, const char* side_name)
{
    const std::string s(suffix);
    side.a = create_port(11, PortDirection::Input, "A" + s);
    side.io = create_port(8, PortDirection::Inout, "IO" + s);
    side.io->ztr_off();
    side.busy = create_pin(PortDirection::Output, "BUSY" + s);
    side.rw = create_pin(PortDirection::Input, "RW" + s);
    side.oe = create_pin(PortDirection::Input, "_OE" + s);
    side.ce = create_pin(PortDirection::Input, "_CE" + s);
    side.buffer = std::make_unique<BusBuffer>(std::string("dbuf ") + side_name, 0, 8);
    side.net = std::make_unique<Net>(std::string("IDT7132LA databus net ") + side_name, 8);
    side.net->add_port(side.buffer->find_port("out"), NetSide::Outside);
    side.net->add_port(side.io, NetSide::Inside);
}

Value IDT7132LA::read_cell(int address, int time) const
{
    return _cells.value_at(address, time);
}

void IDT7132LA::write_cell(const Value& value, int address, int time)
{
    _cells.record(value, address, time);
}

void IDT7132LA::apply_device(Component* circuit)
{
    const ParaMap& parameters = get_parameters();
    const std::string device = parameters.has("device") ? parameters.at("device") : std::string();
    const auto grade = device_grades.find(device);
    _device = grade == device_grades.end() ? 0 : grade->second;
    init_in(circuit);
}

void IDT7132LA::attached_to_circuit(Component* circuit)
{
    apply_device(circuit);
}

void IDT7132LA::apply_parameters()
{
    apply_device(get_parent_circuit());
}

void IDT7132LA::start(int)
{
    apply_device(get_parent_circuit());
}

// Clears the inner net, buffer and enable record along with the cells, since later steps look back
// in time. start() then loads the contents again through apply_device().
void IDT7132LA::reset()
{
    _cells.clear();
    for (Side& side : _sides) {
        side.net->clear_history();
        side.buffer->reset();
        side.enable.clear();
    }
    Component::reset();
}

std::vector<std::string> IDT7132LA::parameter_names() const
{
    std::vector<std::string> names{"device"};
    for (const std::string& key : parameter_keys())
        names.push_back(key);
    return names;
}

std::string IDT7132LA::get_extra_description() const
{
    return format_string("<br>Access time: <i>%d ns</i>", timing().t_aa);
}

void IDT7132LA::_schedule(Port* port, int time, std::initializer_list<int> delays)
{
    for (int delay : delays) {
        // A time beyond the last representable one is never reached by a run.
        if (time <= INT_MAX - delay)
            schedule_evaluation(time + delay, this, port);
    }
}

// Decides nothing about the outputs itself. With LA100 an address change at 1000 books looks at
// 1010, 1050, 1090 and 1100: the data turns undefined, BUSY is settled, a write may complete, a
// read may show its cell.
void IDT7132LA::input_changed(Port* port, const Value&, const Value& new_value, int time)
{
    const Timing& t = timing();
    for (const Side& side : _sides) {
        if (port == side.oe) {
            if (new_value.is('L'))
                _schedule(port, time, {t.t_lz, t.t_aoe});
            else if (new_value.is('H'))
                _schedule(port, time, {t.t_hz});
        } else if (port == side.ce) {
            if (new_value.is('L'))
                _schedule(port, time, {t.t_lz, t.t_aa, t.t_ew, t.t_busy});
            else if (new_value.is('H'))
                _schedule(port, time, {t.t_hz, t.t_busy});
        } else if (port == side.a) {
            _schedule(port, time, {t.t_oh, t.t_aa, t.t_ew, t.t_busy});
        } else if (port == side.rw) {
            _schedule(port, time, {t.t_aa, t.t_wp, t.t_rw_recheck});
            // The outputs turn off during a write; t_hz is shorter than t_wp
            // in every grade, so they are off before the data is taken.
            if (new_value.is('L'))
                _schedule(port, time, {t.t_hz});
        }
    }
}

// Low only while _OE and _CE are both low, since both are active low.
Value IDT7132LA::_combined_enable(const Side& side, int time) const
{
    return Logic::bitwise_or(side.oe->get_value(time), side.ce->get_value(time));
}

bool IDT7132LA::_contention(int time) const
{
    const Side& left = _sides[0];
    const Side& right = _sides[1];
    return left.a->get_value(time) == right.a->get_value(time) && left.ce->get_value(time).is('L') &&
           right.ce->get_value(time).is('L') &&
           (left.rw->get_value(time).is('L') || right.rw->get_value(time).is('L'));
}

// Under contention the side whose address or _CE changed last loses; R/W changes do not count, and
// a tie goes against the right side. With LA100, left settled at 1000 and right at 1020, the right
// BUSY goes low at 1070, when 1020 + 50 is reached.
void IDT7132LA::_arbitrate(int t)
{
    const int t_busy = timing().t_busy;
    if (!_contention(t)) {
        if (t <= INT_MAX - t_busy) {
            for (Side& side : _sides)
                side.busy->set_value(high, t + t_busy);
        }
        return;
    }
    int last_change[2];
    for (int i = 0; i < 2; ++i)
        last_change[i] = std::max(_sides[i].ce->last_change_time(t), _sides[i].a->last_change_time(t));
    const int loser = last_change[0] > last_change[1] ? 0 : 1;
    // Driven now, once the loser's last change is t_busy old: a drive at a
    // past time would never reach the net.
    if (static_cast<long long>(last_change[loser]) + t_busy <= t)
        _sides[loser].busy->set_value(low, t);
    _sides[1 - loser].busy->set_value(high, t);
}

void IDT7132LA::_set_buffer_input(Side& side, const Value& value, int t)
{
    side.buffer->find_port("in")->set_value(value, t);
}

// Shows a cell only if address, R/W and _CE have held through the whole access time; otherwise the
// buffer's input stays as it was. The cell is read as of the window's start: with LA100 a read at
// 1100 shows what the cell held at 1000, so a write recorded at 1050 is not seen yet.
void IDT7132LA::_read_step(Side& side, int t)
{
    const int from = t - timing().t_aa;
    if (!side.a->stable_between(from, t) || !side.rw->stable_at_value(from, t, high) ||
        !side.ce->stable_at_value(from, t, low))
        return;
    const Value address = side.a->get_value(from);
    if (address.is_defined())
        _set_buffer_input(side, read_cell(address.to_int() % size, from), t);
    else
        _set_buffer_input(side, undefined_byte, t);
}

// A write completes at the end of its window: with LA100 at time t, address and _CE must have held
// since t - 90 and R/W been low since t - 55. The data is sampled at t itself, while contention is
// judged at the window's start.
void IDT7132LA::_write_step(Side& side, int t)
{
    const Timing& timing = this->timing();
    const int from = t - timing.t_ew;
    const Value address = side.a->get_value(from);
    if (_contention(from)) {
        report_at(LogLevel::Warning, t, "Access collision at address %s", address.c_str());
        return;
    }
    if (!side.a->stable_between(from, t) || !side.rw->stable_at_value(t - timing.t_wp, t, low) ||
        !side.ce->stable_at_value(from, t, low))
        return;
    if (!address.is_defined()) {
        report_at(LogLevel::Warning, t, "Attempt to write to SRAM with undefined address %s", address.c_str());
        return;
    }
    write_cell(side.io->get_value(t), address.to_int() % size, t);
}

void IDT7132LA::_address_step(Side& side, int t)
{
    const Timing& timing = this->timing();
    // Matches one instant only, so it depends on input_changed() booking a look t_oh after the
    // address change.
    if (side.a->changed_at(t - timing.t_oh))
        _set_buffer_input(side, undefined_byte, t);
    const bool reading = side.rw->stable_at_value(t - timing.t_aa, t, high);
    const bool writing = side.rw->stable_at_value(t - timing.t_wp, t, low);
    _arbitrate(t);
    if (reading)
        _read_step(side, t);
    else if (writing)
        _write_step(side, t);
}

// Each test hits only the instant its delay after the combined enable changed. With LA100, _OE
// falling last at 1000 gives U at 1005 and low at 1040. If _CE falls last, its change books no
// look at 1040, so low comes at 1100.
void IDT7132LA::_enable_step(Side& side, int t)
{
    const Timing& timing = this->timing();
    const auto became = [&](int x, char level) {
        return !_combined_enable(side, x - 1).is(level) && _combined_enable(side, x).is(level);
    };
    if (became(t - timing.t_lz, 'L'))
        side.enable.record(Value("U", 0), t);
    if (became(t - timing.t_aoe, 'L'))
        side.enable.record(low, t);
    if (became(t - timing.t_aa, 'L'))
        side.enable.record(low, t);
    if (became(t - timing.t_hz, 'H'))
        side.enable.record(high, t);
    _rw_step(side, t);
}

// Both steps can be tried in turn, since one needs R/W low up to t and the other needs it high.
void IDT7132LA::_rw_step(Side& side, int t)
{
    _arbitrate(t);
    _write_step(side, t);
    _read_step(side, t);
}

void IDT7132LA::_drive_buffer(Side& side, int t)
{
    // A writing side's outputs are off, as on the real part, so that the
    // data taken is what the other drivers put on the pins.
    const bool writing = side.rw->stable_at_value(t - timing().t_hz, t, low);
    Port* g = side.buffer->find_port("_g");
    const Value enable = writing ? high : side.enable.value_at(t);
    if (!(g->value_at(t) == enable))
        g->set_value(enable, t);
    side.buffer->evaluate(t);
}

// The steps depend on which port changed, so a call without one has nothing to do.
void IDT7132LA::evaluate(int)
{
}

void IDT7132LA::evaluate(int time, Port* port)
{
    for (Side& side : _sides) {
        if (port == side.a)
            _address_step(side, time);
        else if (port == side.oe || port == side.ce)
            _enable_step(side, time);
        else if (port == side.rw)
            _rw_step(side, time);
        // Runs for both sides at each evaluation, even where the port belongs to the other one.
        _drive_buffer(side, time);
    }
}

ParaMap IDT7132LA::default_options()
{
    ParaMap options;
    options["device"] = "LA100";
    return options;
}

std::string IDT7132LA::help_text()
{
    return "<b>device</b> The version of the device. It determines the timing parameters. Valid values are: LA20, "
           "LA25, LA35, LA55 and LA100." +
           contents_help_text("commodore-style");
}
