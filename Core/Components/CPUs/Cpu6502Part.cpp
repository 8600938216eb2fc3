/*
 * Connects the cycle-stepped 6502 core to the pins, nets and event times of the circuit simulator.
 * A change on an input updates its held level and schedules an evaluation; the helpers then find
 * the clock edge, sample the control lines and, on a falling edge, run one core cycle. They all
 * share the pin mask _pins: line levels and the read byte have to be in it before the tick, and
 * afterwards it describes the next bus cycle, from which the address and data values are made. An
 * inner net joins the two-way data port to separate reading and writing ports.
 */
#include "Components/CPUs/Cpu6502Part.h"

#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/PartParameters.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"

#include <climits>

// The text lengths match the port widths, 16 levels for A and 8 for D.
const Value Cpu6502Part::undefined_address("UUUUUUUUUUUUUUUU", 0);
const Value Cpu6502Part::floating_address("ZZZZZZZZZZZZZZZZ", 0);
const Value Cpu6502Part::undefined_byte("UUUUUUUU", 0);
const Value Cpu6502Part::floating_byte("ZZZZZZZZ", 0);
const Value Cpu6502Part::undefined_bit("u", 0);
const Value Cpu6502Part::floating_bit("Z", 0);
const Value Cpu6502Part::high("H", 0);
const Value Cpu6502Part::low("L", 0);
// Packed counterparts of the values above, for places that record a payload word instead of a
// text.
const ValueHistory::Packed Cpu6502Part::undefined_address_word{PackedLevels::of_level('U', 16)};
const ValueHistory::Packed Cpu6502Part::undefined_byte_word{PackedLevels::of_level('U', 8)};
const ValueHistory::Packed Cpu6502Part::floating_byte_word{PackedLevels::of_level('Z', 8)};

Cpu6502Part::Cpu6502Part(const char* class_name, const std::string& instance_name, const ParaMap& parameters,
                         Cpu6502Core::Model model, const char* rw_name, const Timing& timing)
    : Component(class_name, instance_name, parameters)
    , _a(create_port(16, PortDirection::Output, "A"))
    , _d(create_port(8, PortDirection::Inout, "D"))
    , _rw(create_pin(PortDirection::Output, rw_name))
    , _irq(create_pin(PortDirection::Input, "_IRQ"))
    , _nmi(create_pin(PortDirection::Input, "_NMI"))
    , _rdy(create_pin(PortDirection::Input, "RDY"))
    , _sync(create_pin(PortDirection::Output, "SYNC"))
    , _phi0(create_pin(PortDirection::Input, "PHI0"))
    , _phi1(create_pin(PortDirection::Output, "PHI1"))
    , _phi2(create_pin(PortDirection::Output, "PHI2"))
    , _so(create_pin(PortDirection::Input, "_SO"))
    , _res(create_pin(PortDirection::Input, "_RES"))
    , _d_read(std::make_unique<Port>(8, PortDirection::Input, "d_read"))
    , _d_write(std::make_unique<Port>(8, PortDirection::Output, "d_write"))
    , _databus(std::make_unique<Net>("databus", 8))
    , _timing(timing)
    , _model(model)
{
    _d->ztr_off();
    // The external port faces this net with its inner side, while d_read and d_write sit on the
    // other. The part can so read the bus and drive it through different ports although D is a
    // single one.
    _databus->add_port(_d, NetSide::Inside);
    _databus->add_port(_d_read.get(), NetSide::Outside);
    _databus->add_port(_d_write.get(), NetSide::Outside);
    // Recorded without posting: there may be no simulator yet.
    _d_write->ValueHistory::record(floating_byte, -1);
    // The mask now holds the first opcode fetch with the reset pending, so _pins is valid before
    // any clock edge.
    _pins = _cpu.init(_model);
}

// Defined here, where Port and Net are complete types, because the unique_ptr members must be able
// to delete them.
Cpu6502Part::~Cpu6502Part() = default;

std::string Cpu6502Part::timing_help_text()
{
    // The defaults quoted are literal text, not taken from _timing, so a changed default has to be
    // edited here as well.
    return "<b>t_ads</b> The Address Setup Time, in ns. Time from negative clock flank until address, R/W, SYNC "
           "and _VP has stabilized. Default 30 ns.<p><b>t_ah</b> The Address Hold Time, in ns. The time the "
           "address, R/W, SYNC and _VP are stable after negative clock flank. Default 10 ns.<p><b>t_mds</b> The "
           "Write Delay Time, in ns. The time after positive clock flank that the (write) data becomes valid. "
           "Default 25 ns.<p><b>t_dhw</b> The Write Hold Time, in ns. The time after negative clock flank that the "
           "(write) data still is valid. Default 10 ns.<p>";
}

// Puts the part back to its state after construction: inner records cleared, the data bus
// floating, the core restarted and every held input level dropped, so that nothing read in one run
// is reused in the next.
void Cpu6502Part::reset()
{
    // The reader before its net: it may share the net's record.
    _d_read->ValueHistory::clear();
    _d_write->ValueHistory::clear();
    _databus->clear_history();
    // As when it was made: the CPU drives nothing onto the bus before it runs,
    // so a reset part shows the same data bus as a new one.
    _d_write->ValueHistory::record(floating_byte, -1);
    _pins = _cpu.init(_model);
    // A count left over from the previous run would let a single reset edge
    // of this run re-initialise the core.
    _reset_count = 0;
    // The inputs' histories are cleared without a word to the part.
    for (HeldLevel* held : {&_phi0_level, &_res_level, &_irq_level, &_nmi_level, &_rdy_level, &_so_level})
        held->forget();
    Component::reset();
}

void Cpu6502Part::start(int)
{
    // Set through set_value this time, not just recorded, and at time -1 so that the bus already
    // floats when time 0 is reached.
    _d_write->set_value(floating_byte, -1);
}

void Cpu6502Part::evaluate(int) {}

// The held level is told of the change before the evaluation is scheduled, so that the evaluation
// does not work with a level from before it. input_changed follows the same order.
void Cpu6502Part::value_changed(ValueHistory* source, const ValueChange& change)
{
    Port* port = _port_of(source);
    if (HeldLevel* held = _held_level_of(port))
        held->changed(change.time);
    _schedule_after_change(port, change.time);
}

void Cpu6502Part::input_changed(Port* port, const Value&, const Value&, int time)
{
    if (HeldLevel* held = _held_level_of(port))
        held->changed(time);
    _schedule_after_change(port, time);
}

// Returns null for ports whose level is not held, such as A and D. An input added to this mapping
// also needs its entry in the list that reset() forgets.
HeldLevel* Cpu6502Part::_held_level_of(const Port* port)
{
    if (port == _phi0)
        return &_phi0_level;
    if (port == _res)
        return &_res_level;
    if (port == _irq)
        return &_irq_level;
    if (port == _nmi)
        return &_nmi_level;
    if (port == _rdy)
        return &_rdy_level;
    if (port == _so)
        return &_so_level;
    return nullptr;
}

// Tells whether a level read from the pin's own record may be held: it must be an input that
// either has no outside net or follows that net.
bool Cpu6502Part::_reads_own_record(const Pin* pin)
{
    // The plain kernel reads every history as it is.
    if constexpr (plain_kernel)
        return false;
    if (pin->get_direction() != PortDirection::Input)
        return false;
    const Net* net = pin->get_net(NetSide::Outside);
    return !net || pin->follows(*net);
}

char Cpu6502Part::_read_level(HeldLevel& held, const Pin* pin, int time)
{
    // Other pins are read through get_level and leave the held level untouched.
    if (!_reads_own_record(pin))
        return pin->get_level(time);
    const char level = pin->level_at(time);
    held.read(*pin, time, level);
    return level;
}

// Compares the level one time unit earlier with the level now. Low at 99 and high at 100 is a
// rising edge at 100, while an evaluation at 101 sees high twice and reports none. A change from
// or to an undefined level is no edge.
Cpu6502Part::ClockEdge Cpu6502Part::_clock_edge_at(int time)
{
    // The levels of the pin's own record, as ValueHistory::rising_edge and
    // falling_edge read them; the level before first, as the read at the
    // time may begin a span that starts there.
    const auto level = [this](int t) {
        if (_phi0_level.holds(t))
            return _phi0_level.level();
        const char read = _phi0->level_at(t);
        if (_reads_own_record(_phi0))
            _phi0_level.read(*_phi0, t, read);
        return read;
    };
    // At INT_MIN the subtraction would overflow, so the earlier level counts as undefined.
    const char before = time == INT_MIN ? LogicLevel::undefined : level(time - 1);
    const char now = level(time);
    if (LogicLevel::is_low(now) && LogicLevel::is_high(before))
        return ClockEdge::falling;
    if (LogicLevel::is_high(now) && LogicLevel::is_low(before))
        return ClockEdge::rising;
    return ClockEdge::none;
}

void Cpu6502Part::_schedule_after_change(Port* port, int time)
{
    // The port goes along because _sample_control_lines must know whether _SO was the input that
    // changed.
    schedule_evaluation(time, this, port);
}

void Cpu6502Part::apply_parameters()
{
    read_time_parameter(*this, "t_ads", _timing.t_ads);
    read_time_parameter(*this, "t_ah", _timing.t_ah);
    read_time_parameter(*this, "t_mds", _timing.t_mds);
    read_time_parameter(*this, "t_dhw", _timing.t_dhw);
}

// The names have to match those read in apply_parameters().
std::vector<std::string> Cpu6502Part::parameter_names() const
{
    return {"t_ads", "t_ah", "t_mds", "t_dhw"};
}

void Cpu6502Part::_sample_control_lines(int time, Port* port)
{
    // The lines are active low, so a low level sets the mask bit and any other level, undefined
    // included, clears it. RDY fits the same rule because its bit means "not ready".
    const auto line = [this, time](HeldLevel& held, const Pin* pin, std::uint64_t bit) {
        if (LogicLevel::is_low(_level_at(held, pin, time)))
            _pins |= bit;
        else
            _pins &= ~bit;
    };
    line(_irq_level, _irq, Cpu6502Core::pin_irq);
    line(_nmi_level, _nmi, Cpu6502Core::pin_nmi);
    line(_rdy_level, _rdy, Cpu6502Core::pin_rdy);
    // _SO acts on its edge, not its level: V is set only when this very pin changed and is now
    // low, so holding it low does not set V again after an instruction clears it.
    if (port == _so && LogicLevel::is_low(_level_at(_so_level, _so, time)))
        _cpu.set_status(_cpu.status() | Cpu6502Core::flag_v);
}

// Returns true if the core ran a cycle, false while reset is held low and the core stands still.
bool Cpu6502Part::_falling_edge_cycle(int time, char reset)
{
    if (LogicLevel::is_high(reset)) {
        // The core restarts only if reset was low on at least two falling edges. Low on one edge
        // leaves the count at 1, and the core carries on where it stood; after two, it is
        // initialised and ticked on this same edge.
        if (_reset_count > 1)
            _pins = _cpu.init(_model);
        _reset_count = 0;
    }
    if (LogicLevel::is_low(reset)) {
        ++_reset_count;
        return false;
    }
    // In a write cycle the data bits hold the core's own output, so the bus is not read.
    if (_reading()) {
        // A byte of L and H is read from its packed word, on the inner bus
        // itself: "d_read" sees it there as it is, the part having given
        // that bus no pin spec; anything else (lower case, a stored text)
        // through the value.
        std::uint32_t payload = 0;
        std::uint32_t bits = 0;
        if (_databus->packed_at(time, payload) && PackedLevels::binary_bits(payload, 8, bits)) {
            _pins = Cpu6502Core::with_data(_pins, static_cast<std::uint8_t>(bits));
        } else {
            const Value data = _d_read->get_value(time);
            // An undefined byte leaves the data bits of the mask as they were.
            if (data.is_defined())
                _pins = Cpu6502Core::with_data(_pins, static_cast<std::uint8_t>(data.to_int()));
        }
    }
    // The tick replaces the whole mask, so the read byte has to be merged before it.
    _pins = _cpu.tick(_pins);
    return true;
}

// PHI2 follows PHI0 and PHI1 is its inverse, both without delay; a clock neither low nor high
// makes both undefined.
void Cpu6502Part::_drive_clock_phases(int time, bool last)
{
    const char clock = _level_at(_phi0_level, _phi0, time);
    char phi1 = LogicLevel::undefined;
    char phi2 = LogicLevel::undefined;
    if (LogicLevel::is_low(clock)) {
        phi1 = LogicLevel::high;
        phi2 = LogicLevel::low;
    } else if (LogicLevel::is_high(clock)) {
        phi1 = LogicLevel::low;
        phi2 = LogicLevel::high;
    }
    // A phase that drives no net has only its record to make.
    const auto drive = [time, last](Port* phase, char level) {
        if (last && phase->get_net(NetSide::Outside))
            phase->set_level_as_last_drive(level, time);
        else
            phase->set_level(level, time);
    };
    drive(_phi1, phi1);
    drive(_phi2, phi2);
}

void Cpu6502Part::_drive(Port* port, const Value& value, int time, int delay)
{
    // Drops a drive that would land beyond INT_MAX: with a delay of 30, times after 2147483617 are
    // ignored. The delay must not be negative, or this check would itself overflow.
    if (time <= INT_MAX - delay)
        port->set_value(value, time + delay);
}

void Cpu6502Part::_resend(std::initializer_list<Port*> ports, int time)
{
    for (Port* port : ports)
        port->resend_value(time);
}

ValueHistory::Packed Cpu6502Part::_address_value() const
{
    ValueHistory::Packed address{};
    PackedLevels::from_binary_bits(Cpu6502Core::address(_pins), 16, address.payload);
    return address;
}

// Meaningful in a write cycle, when bits 16 to 23 of the mask carry the byte the core puts out.
ValueHistory::Packed Cpu6502Part::_data_value() const
{
    ValueHistory::Packed data{};
    PackedLevels::from_binary_bits(Cpu6502Core::data(_pins), 8, data.payload);
    return data;
}
