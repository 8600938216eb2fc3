#include "Components/Chips/DM74LS191.h"

#include "Circuit/Pin.h"
#include "Components/Chips/ClockEdge.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(52);

namespace {

constexpr char L = LogicLevel::low;
constexpr char H = LogicLevel::high;
constexpr char u = LogicLevel::undefined;

bool is(char level, char expected)
{
    return LogicLevel::same(level, expected);
}

}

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

    _state.record(_state.at(time - 1), time);
    if (is(_load->get_value(input_time).as_char(), L)) {
        _state.record(_data->get_value(input_time), time);
    } else if (is(count_enable, L) && clock.rising()) {
        if (LogicLevel::is_strong(up_down))
            _count(up_down, time);
        else
            _state.record(Value("UUUU", 4), time);
    }

    const Value state = _state.at(time);
    const char max_min = _max_min(up_down, state);
    char ripple_clock = H;
    if (is(max_min, u) || is(clock.now, u) || is(count_enable, u))
        ripple_clock = u;
    else if (is(max_min, H) && is(clock.now, L) && is(count_enable, L))
        ripple_clock = L;
    _max_min_pin->set_value(Value(max_min, 1), time);
    _ripple_clock->set_value(Value(ripple_clock, 1), time);
    _q->set_value(state, time);
}

void DM74LS191::_count(char up_down, int time)
{
    const bool up = is(up_down, L);
    if (_state.count(up, time))
        return;
    report_at(LogLevel::Warning, time - 1, "the internal counter state is UNDEFINED when a counter %s is attempted.",
              up ? "increment" : "decrement");
}

char DM74LS191::_max_min(char up_down, const Value& state) const
{
    // A state holding any level but H and L has no number either.
    if (is(up_down, u) || !state.is_defined())
        return u;
    const int n = state.to_int();
    return (is(up_down, L) && n == 15) || (is(up_down, H) && n == 0) ? H : L;
}

ParaMap DM74LS191::default_options()
{
    return chip_defaults;
}

std::string DM74LS191::help_text()
{
    return DelayParameter::help_text;
}
