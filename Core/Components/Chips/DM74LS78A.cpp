/*
 * Both flip-flops are worked out in one pass from inputs read one delay back. Clear and preset are
 * looked at first and act without a clock; only when both are high can a falling edge change the
 * stored state through _clock. What is driven on the pins is also stored, so each evaluation
 * builds on the one before. The edge detector is shared, as the clock is.
 */
#include "Components/Chips/DM74LS78A.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(20);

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
        flip_flop.q_state = flip_flop.q_inverted_state = LogicLevel::undefined;
    }
    apply_parameters();
}

void DM74LS78A::reset()
{
    for (FlipFlop& flip_flop : _flip_flops)
        flip_flop.q_state = flip_flop.q_inverted_state = LogicLevel::undefined;
    // Puts the edge detector back to the value it was constructed with, so that no time from an
    // earlier run is used.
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
        // These values remain when clear and preset are both low, or when either of them is
        // undefined.
        char q = LogicLevel::undefined;
        char q_inverted = LogicLevel::undefined;
        if (LogicLevel::is_high(clear) && LogicLevel::is_high(preset)) {
            // The edge updates the stored state first, and the lines below then pass it on;
            // without an edge they pass on the old state.
            if (falling)
                _clock(flip_flop, input_time);
            q = flip_flop.q_state;
            q_inverted = flip_flop.q_inverted_state;
        } else if (LogicLevel::is_high(clear) && LogicLevel::is_low(preset)) {
            q = LogicLevel::high;
            q_inverted = LogicLevel::low;
        } else if (LogicLevel::is_low(clear) && LogicLevel::is_high(preset)) {
            q = LogicLevel::low;
            q_inverted = LogicLevel::high;
        }
        // Storing a forced level makes it last: after a preset ends, the flip-flop stays at H
        // until a clear or an edge changes it.
        flip_flop.q_state = q;
        flip_flop.q_inverted_state = q_inverted;
        flip_flop.q->set_value(Value(q, 1), time);
        flip_flop.q_inverted->set_value(Value(q_inverted, 1), time);
    }
    // The time is moved on only after the edge has been determined, and on every evaluation,
    // whether or not there was an edge.
    _edge.set_last_time(time);
}

void DM74LS78A::_clock(FlipFlop& flip_flop, int input_time)
{
    const char j = flip_flop.j->get_value(input_time).as_char();
    const char k = flip_flop.k->get_value(input_time).as_char();
    // One unclear input is enough to lose the state, even if the other is a plain H or L.
    if (!LogicLevel::is_strong(j) || !LogicLevel::is_strong(k)) {
        flip_flop.q_state = flip_flop.q_inverted_state = LogicLevel::undefined;
    } else if (LogicLevel::is_high(j) && LogicLevel::is_high(k)) {
        // J and K both high toggle: a stored H and L become L and H. With both low no branch
        // applies, and the state stays as it was.
        flip_flop.q_state = LogicLevel::complement(flip_flop.q_state);
        flip_flop.q_inverted_state = LogicLevel::complement(flip_flop.q_inverted_state);
    } else if (LogicLevel::is_high(j)) {
        flip_flop.q_state = LogicLevel::high;
        flip_flop.q_inverted_state = LogicLevel::low;
    } else if (LogicLevel::is_high(k)) {
        flip_flop.q_state = LogicLevel::low;
        flip_flop.q_inverted_state = LogicLevel::high;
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
