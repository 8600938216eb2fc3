/*
 * Runs the processor in two stages: clock edges write the next cycle into staged ports, and later
 * evaluations copy those onto the bus lines if "BE" allows it. The port that keys an evaluation
 * picks the path: a staged port means a copy is due, "PHI0" a clock edge, "BE" a change made t_bvd
 * earlier. Staging goes on while the bus is off, so the lines can take up the current cycle when
 * "BE" returns. A new staging delay in the clock handling needs a matching copy in the gate.
 */
#include "Components/CPUs/W65C02/W65C02.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/PartParameters.h"
#include "LogicLevel.h"

#include <climits>

W65C02::W65C02(const std::string& name, const ParaMap& parameters)
    : Cpu6502Part(class_name, name, parameters, Cpu6502Core::Model::Wdc65C02, "R/W", {30, 10, 25, 10})
    , _vp(create_pin(PortDirection::Output, "_VP"))
    , _be(create_pin(PortDirection::Input, "BE"))
    , _staged_address(std::make_unique<Port>(16, PortDirection::Output, ""))
    , _staged_data(std::make_unique<Port>(8, PortDirection::Output, ""))
    , _staged_rw(std::make_unique<Port>(1, PortDirection::Output, ""))
{
    // In this body the call reaches this class's own override, so t_bvd is read too; from the base
    // constructor it could not.
    apply_parameters();
}

// Defined here because the unique_ptr members need the complete Port type to delete their ports.
W65C02::~W65C02() = default;

void W65C02::reset()
{
    _staged_address->ValueHistory::clear();
    _staged_data->ValueHistory::clear();
    _staged_rw->ValueHistory::clear();
    Cpu6502Part::reset();
}

void W65C02::start(int end_time)
{
    Cpu6502Part::start(end_time);
    _sync->set_value(low, -1);
}

void W65C02::_schedule_after_change(Port* port, int time)
{
    if (port != _be)
        Cpu6502Part::_schedule_after_change(port, time);
    else if (time <= INT_MAX - _t_bvd)
        schedule_evaluation(time + _t_bvd, this, port);
}

void W65C02::evaluate(int time, Port* port)
{
    // A due copy returns before any sampling, so it never runs a core cycle.
    if (Port* line = _bus_line_of(port)) {
        _pass_on(port, line, time);
        return;
    }
    _resend({_d_read.get(), _irq, _nmi, _rdy, _phi0, _so}, time);
    _sample_control_lines(time, port);
    const char reset = _reset_level(time);
    if (LogicLevel::is_low(reset)) {
        // With "_RES" at L a falling edge runs no core cycle and so stages no release; without
        // this step the byte of an interrupted write would stay staged.
        const Value staged = _staged_data->get_value(time);
        if (!staged.is_all_high_impedance()) {
            _drive(_staged_data.get(), floating_byte_word, time, timing().t_dhw);
            _pass_on(_staged_data.get(), _d_write.get(), time);
        }
    }
    if (port == _phi0) {
        _clock_edge(time, reset);
        _bus_enable_gate(time);
        // The clock phases were just driven at this time: re-sent, they
        // would record nothing and update their nets with what they just took.
        // (Not as the last drives of the evaluation: the re-sends follow.)
        _drive_clock_phases(time, false);
        _resend({_a, _rw, _vp, _sync}, time);
    } else if (port == _be) {
        _bus_enable_changed(time);
    }
}

void W65C02::_clock_edge(int time, char reset)
{
    const Timing& t = timing();
    const ClockEdge edge = _clock_edge_at(time);
    if (edge == ClockEdge::falling) {
        // This comes first because the address, R/W, "_VP" and SYNC below are taken from the pins
        // the core has just set. With the default timings, an edge at 500 makes the address
        // undefined at 510 and valid at 530.
        if (_falling_edge_cycle(time, reset))
            _drive(_staged_data.get(), _released_data(), time, t.t_dhw);
        _drive(_staged_address.get(), undefined_address_word, time, t.t_ah);
        _drive(_staged_address.get(), _address_value(), time, t.t_ads);
        _drive(_staged_rw.get(), LogicLevel::undefined, time, t.t_ah);
        _drive(_staged_rw.get(), _rw_level(), time, t.t_ads);
        _drive(_vp, undefined_bit, time, t.t_ah);
        // The core's bit is active high and the pin active low, hence the swap.
        _drive(_vp, (pins() & Cpu6502Core::pin_vp) ? low : high, time, t.t_ads);
        _drive(_sync, _sync_level(), time, t.t_ads);
    } else if (edge == ClockEdge::rising && LogicLevel::is_high(reset) && !_reading()) {
        _drive(_staged_data.get(), _data_value(), time, t.t_mds);
    }
}

void W65C02::_bus_enable_gate(int time)
{
    // Each copy looks at "BE" when it is due, not now: a drive staged while
    // the bus was enabled must not land after "BE" has floated the bus, and
    // one staged while it was off must land once "BE" is back.
    const Timing& t = timing();
    const auto copy_later = [this, time](Port* staged, int delay) {
        if (time <= INT_MAX - delay)
            schedule_evaluation(time + delay, this, staged);
    };
    // All delays are scheduled at either edge; where nothing new was staged, the copy just passes
    // on the staged value in force.
    copy_later(_staged_address.get(), t.t_ah);
    copy_later(_staged_address.get(), t.t_ads);
    copy_later(_staged_data.get(), t.t_dhw);
    copy_later(_staged_data.get(), t.t_mds);
    copy_later(_staged_rw.get(), t.t_ah);
    copy_later(_staged_rw.get(), t.t_ads);
}

Port* W65C02::_bus_line_of(const Port* port) const
{
    if (port == _staged_address.get())
        return _a;
    if (port == _staged_data.get())
        return _d_write.get();
    if (port == _staged_rw.get())
        return _rw;
    return nullptr;
}

void W65C02::_pass_on(const Port* staged, Port* line, int time)
{
    // The first test keeps the subtraction from overflowing. With t_bvd 25 and "BE" falling at
    // 1000, a copy due at 1020 looks at 995 and lands, while one due at 1030 looks at 1005 and is
    // dropped, the bus having floated at 1025.
    if (time >= INT_MIN + _t_bvd && _be->get_value(time - _t_bvd).is(LogicLevel::high))
        line->set_value(staged->get_value(time), time);
}

void W65C02::_bus_enable_changed(int time)
{
    // The evaluation was scheduled t_bvd after the change, so this reads "BE" at the moment it
    // changed.
    const Value enable = _be->get_value(time - _t_bvd);
    if (enable.is(LogicLevel::low)) {
        _a->set_value(floating_address, time);
        _d_write->set_value(floating_byte, time);
        _rw->set_value(floating_bit, time);
    } else if (enable.is(LogicLevel::high)) {
        _a->set_value(_staged_address->get_value(time), time);
        _d_write->set_value(_staged_data->get_value(time), time);
        _rw->set_value(_staged_rw->get_value(time), time);
    } else {
        _a->set_value(undefined_address, time);
        _d_write->set_value(undefined_byte, time);
        _rw->set_value(undefined_bit, time);
    }
}

void W65C02::apply_parameters()
{
    Cpu6502Part::apply_parameters();
    read_time_parameter(*this, "t_bvd", _t_bvd);
}

std::vector<std::string> W65C02::parameter_names() const
{
    std::vector<std::string> names = Cpu6502Part::parameter_names();
    names.push_back("t_bvd");
    return names;
}

ParaMap W65C02::default_options()
{
    // These repeat the constructor's four timings and the initial value of _t_bvd; change them
    // together.
    return ParaMap("(t_ads=30,t_ah=10,t_mds=25,t_dhw=10,t_bvd=25)");
}

std::string W65C02::help_text()
{
    return timing_help_text() +
           "<b>t_bvd</b> The BE to Valida Data time, in ns. The time from positive BE flank until address, R/W and "
           "data lines are valid. Default is 25 ns. The data sheet provides no value for the negative flank until "
           "invalid data, but states that it probably is the same, and that is the value used in this model.";
}
