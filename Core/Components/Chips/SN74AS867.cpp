/*
 * Simulates an 8-bit counter whose evaluations read the inputs one delay back and record the
 * outcome at the present time. evaluate derives a mode from the select pins, asks _edge for the
 * two clock levels, updates _state, and then drives the count and the ripple carry from it.
 * Because _state is a history, an evaluation that records nothing still finds the standing count
 * there.
 */
#include "Components/Chips/SN74AS867.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"
#include "TLog.h"

static const ParaMap chip_defaults = DelayParameter::defaults(16);

SN74AS867::SN74AS867(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _s0 = create_pin(PortDirection::Input, "S0");
    _s1 = create_pin(PortDirection::Input, "S1");
    _enable_t = create_pin(PortDirection::Input, "_ENT");
    _enable_p = create_pin(PortDirection::Input, "_ENP");
    _clock = create_pin(PortDirection::Input, "CLK");
    _ripple_carry_pin = create_pin(PortDirection::Output, "_RCO");
    _data = create_port(8, PortDirection::Input, "HA");
    _q = create_port(8, PortDirection::Output, "QHA");
    apply_parameters();
}

void SN74AS867::reset()
{
    _state.clear();
    // With the previous time at 0, an evaluation at time 0 compares the clock with itself and sees
    // no edge.
    _edge.set_last_time(0);
    SingleDelayComponent::reset();
}

SN74AS867::Mode SN74AS867::_mode(int input_time) const
{
    const char s0 = _s0->get_value(input_time).as_char();
    const char s1 = _s1->get_value(input_time).as_char();
    if (!LogicLevel::is_strong(s0) || !LogicLevel::is_strong(s1))
        return Mode::unknown;
    if (LogicLevel::is_low(s1))
        return LogicLevel::is_low(s0) ? Mode::clear : Mode::count_down;
    return LogicLevel::is_low(s0) ? Mode::load : Mode::count_up;
}

void SN74AS867::evaluate(int time)
{
    const int input_time = time - delay();
    // Must be read before set_last_time below; afterwards both levels would come from the same
    // moment and no edge would ever show.
    const ClockLevels clock = _edge.levels(*_clock, time, delay());
    const char enable_t = _enable_t->get_value(input_time).as_char();
    const char enable_p = _enable_p->get_value(input_time).as_char();
    const Mode mode = _mode(input_time);
    const bool undefined = mode == Mode::unknown || !clock.defined() || !LogicLevel::is_strong(enable_t)
                           || !LogicLevel::is_strong(enable_p);
    // One H enable is enough to stop counting; both must be L to let it run.
    const bool inhibited = LogicLevel::is_high(enable_t) || LogicLevel::is_high(enable_p);
    _edge.set_last_time(time);

    // Clear ignores the clock and both enables, and load ignores the enables and just does not
    // load on an undefined clock, so neither mode loses the count here. In a count mode one
    // undefined enable or clock level turns the whole count to U, with or without an edge.
    if (undefined && mode != Mode::clear && mode != Mode::load) {
        TLog().log_message("867: some input is undefined at t=%d/it=%d: clk0=%c, clk1=%c, s0=%c, s1=%c, _ent=%c, "
                           "_enp=%c",
                           time, input_time, clock.before, clock.now, _s0->get_value(input_time).as_char(),
                           _s1->get_value(input_time).as_char(), enable_t, enable_p);
        _state.record(Value("UUUUUUUU", 8), time);
        _ripple_carry_pin->set_value(Value(LogicLevel::undefined, 1), time);
        _q->set_value(_state.at(time), time);
        return;
    }

    // Without a clean rising edge nothing but a clear happens; the enables
    // gate counting, not loading.
    if (mode == Mode::clear)
        _state.record(Value("LLLLLLLL", 8), time);
    else if (mode == Mode::load && clock.rising())
        _state.record(_data->get_value(input_time), time);
    else if (clock.rising() && !inhibited)
        _count(mode == Mode::count_up, time);

    // Read back after the update, so a new count and an unchanged one take the same path to the
    // pins.
    const Value state = _state.at(time);
    _ripple_carry_pin->set_value(Value(_ripple_carry(mode, state), 1), time);
    _q->set_value(state, time);
}

void SN74AS867::_count(bool up, int time)
{
    // A false result means the held value could not be stepped; the error quotes the value held
    // one time unit earlier.
    if (_state.count(up, time))
        return;
    report_at(LogLevel::Error, time, "Evaluation error: trying to %s internal unknown value '%s'.\n",
              up ? "increment" : "decrement", _state.at(time - 1).to_string().c_str());
}

// Judges the count after this evaluation's step: counting up from HHHHHHHL to HHHHHHHH pulls the
// carry to L at once. The enables play no part. Right after a clear the carry is H although the
// count is LLLLLLLL, because the mode is not count_down.
char SN74AS867::_ripple_carry(Mode mode, const Value& state)
{
    if (!state.is_defined())
        return LogicLevel::undefined;
    if (mode == Mode::count_down)
        return state == "LLLLLLLL" ? LogicLevel::low : LogicLevel::high;
    if (mode == Mode::count_up)
        return state == "HHHHHHHH" ? LogicLevel::low : LogicLevel::high;
    return LogicLevel::high;
}

ParaMap SN74AS867::default_options()
{
    return chip_defaults;
}

std::string SN74AS867::help_text()
{
    return DelayParameter::help_text;
}
