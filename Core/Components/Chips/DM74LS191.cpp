/*
 * Each evaluation reads the inputs one delay back, brings the counter state forward to the current
 * time and lets a load or a count replace it. The three outputs are then derived from the
 * resulting state, so they show a new count in the same evaluation that made it. The state history
 * is the only memory between evaluations, and reset empties it.
 */
#include "Components/Chips/DM74LS191.h"

#include "Circuit/Pin.h"
#include "Components/ClockEdge.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(52);

DM74LS191::DM74LS191(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _count_enable = create_pin(PortDirection::Input, "_CTEN");
    _up_down = create_pin(PortDirection::Input, "D_U");
    _clock = create_pin(PortDirection::Input, "CLK");
    _load = create_pin(PortDirection::Input, "_LOAD");
    _max_min_pin = create_pin(PortDirection::Output, "MAXMIN");
    _ripple_clock = create_pin(PortDirection::Output, "_RCO");
    _data = create_port(4, PortDirection::Input, "DCBA");
    _q = create_port(4, PortDirection::Output, "QDCBA");
    apply_parameters();
}

void DM74LS191::reset()
{
    _state.clear();
    SingleDelayComponent::reset();
}

void DM74LS191::evaluate(int time)
{
    const int input_time = time - delay();
    const ClockLevels clock{_clock->get_value(input_time - 1).as_char(), _clock->get_value(input_time).as_char()};
    const char count_enable = _count_enable->get_value(input_time).as_char();
    const char up_down = _up_down->get_value(input_time).as_char();

    // Copying the previous entry first means the count holds when neither a load nor a clock edge
    // follows, and the state read below has an entry for this time.
    _state.record(_state.at(time - 1), time);
    // The load is tested before the clock, so it needs no edge and wins over a count due at the
    // same time.
    if (LogicLevel::is_low(_load->get_value(input_time).as_char())) {
        _state.record(_data->get_value(input_time), time);
    } else if (LogicLevel::is_low(count_enable) && clock.rising()) {
        // An enabled edge without a clear direction could go either way, so the count is lost.
        if (LogicLevel::is_strong(up_down))
            _count(up_down, time);
        else
            _state.record(Value("UUUU", 4), time);
    }

    const Value state = _state.at(time);
    const char max_min = _max_min(up_down, state);
    char ripple_clock = LogicLevel::high;
    // An undefined input is tested first and wins even where another input alone would keep the
    // output high. Counting up at 15 with clock and enable both L gives L, and the output returns
    // to H when the clock rises.
    if (LogicLevel::is_undefined(max_min) || LogicLevel::is_undefined(clock.now)
        || LogicLevel::is_undefined(count_enable))
        ripple_clock = LogicLevel::undefined;
    else if (LogicLevel::is_high(max_min) && LogicLevel::is_low(clock.now) && LogicLevel::is_low(count_enable))
        ripple_clock = LogicLevel::low;
    _max_min_pin->set_value(Value(max_min, 1), time);
    _ripple_clock->set_value(Value(ripple_clock, 1), time);
    _q->set_value(state, time);
}

void DM74LS191::_count(char up_down, int time)
{
    const bool up = LogicLevel::is_low(up_down);
    if (_state.count(up, time))
        return;
    report_at(LogLevel::Warning, time - 1, "the internal counter state is UNDEFINED when a counter %s is attempted.",
              up ? "increment" : "decrement");
}

char DM74LS191::_max_min(char up_down, const Value& state) const
{
    // A state holding any level but H and L has no number either.
    if (LogicLevel::is_undefined(up_down) || !state.is_defined())
        return LogicLevel::undefined;
    const int n = state.to_int();
    // The end depends on the direction: 15 gives H while counting up but L while counting down,
    // where 0 is the end.
    const bool at_end = (LogicLevel::is_low(up_down) && n == 15) || (LogicLevel::is_high(up_down) && n == 0);
    return at_end ? LogicLevel::high : LogicLevel::low;
}

ParaMap DM74LS191::default_options()
{
    return chip_defaults;
}

std::string DM74LS191::help_text()
{
    return DelayParameter::help_text;
}
