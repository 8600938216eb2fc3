#include "Components/Chips/DM74LS78A.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(20);

namespace {

constexpr char L = LogicLevel::low;
constexpr char H = LogicLevel::high;
constexpr char u = LogicLevel::undefined;

bool is(char level, char expected)
{
    return LogicLevel::same(level, expected);
}

char toggled(char level)
{
    if (is(level, H))
        return L;
    if (is(level, L))
        return H;
    return u;
}

}

DM74LS78A::DM74LS78A(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _clear = create_pin(PortDirection::Input, "_CLR");
    _clock_pin = create_pin(PortDirection::Input, "_CLK");
    for (int n = 1; n <= 2; ++n) {
        FlipFlop& flip_flop = _flip_flops[n - 1];
        flip_flop.preset = create_pin(PortDirection::Input, format_message("_%dPRE", n));
        flip_flop.j = create_pin(PortDirection::Input, format_message("%dJ", n));
        flip_flop.k = create_pin(PortDirection::Input, format_message("%dK", n));
        flip_flop.q = create_pin(PortDirection::Output, format_message("%dQ", n));
        flip_flop.q_inverted = create_pin(PortDirection::Output, format_message("_%dQ", n));
        flip_flop.q_state = flip_flop.q_inverted_state = u;
    }
    apply_parameters();
}

void DM74LS78A::reset()
{
    for (FlipFlop& flip_flop : _flip_flops)
        flip_flop.q_state = flip_flop.q_inverted_state = u;
    _edge.set_last_time(-1);
    SingleDelayComponent::reset();
}

void DM74LS78A::evaluate(int time)
{
    const int input_time = time - delay();
    const char clear = _clear->get_value(input_time).as_char();
    // An undefined clock makes no edge: the state stays.
    const bool falling = _edge.levels(*_clock_pin, time, delay()).falling();
    for (FlipFlop& flip_flop : _flip_flops) {
        const char preset = flip_flop.preset->get_value(input_time).as_char();
        char q = u;
        char q_inverted = u;
        if (is(clear, H) && is(preset, H)) {
            if (falling)
                _clock(flip_flop, input_time);
            q = flip_flop.q_state;
            q_inverted = flip_flop.q_inverted_state;
        } else if (is(clear, H) && is(preset, L)) {
            q = H;
            q_inverted = L;
        } else if (is(clear, L) && is(preset, H)) {
            q = L;
            q_inverted = H;
        }
        flip_flop.q_state = q;
        flip_flop.q_inverted_state = q_inverted;
        flip_flop.q->set_value(Value(q, 1), time);
        flip_flop.q_inverted->set_value(Value(q_inverted, 1), time);
    }
    _edge.set_last_time(time);
}

void DM74LS78A::_clock(FlipFlop& flip_flop, int input_time)
{
    const char j = flip_flop.j->get_value(input_time).as_char();
    const char k = flip_flop.k->get_value(input_time).as_char();
    if (!LogicLevel::is_strong(j) || !LogicLevel::is_strong(k)) {
        flip_flop.q_state = flip_flop.q_inverted_state = u;
    } else if (is(j, H) && is(k, H)) {
        flip_flop.q_state = toggled(flip_flop.q_state);
        flip_flop.q_inverted_state = toggled(flip_flop.q_inverted_state);
    } else if (is(j, H)) {
        flip_flop.q_state = H;
        flip_flop.q_inverted_state = L;
    } else if (is(k, H)) {
        flip_flop.q_state = L;
        flip_flop.q_inverted_state = H;
    }
}

ParaMap DM74LS78A::default_options()
{
    return chip_defaults;
}

std::string DM74LS78A::help_text()
{
    return DelayParameter::help_text;
}
