/*
 * Simulates six flip-flops that share clock and clear and store no bits of their own: what the
 * output pins last recorded is the state. Each evaluation looks at the clear first and at the
 * clock edge only when the clear is H.
 */
#include "Components/Chips/SN74x174.h"

#include "Circuit/Pin.h"
#include "Components/Chips/DeviceFamilies.h"
#include "Error.h"
#include "LogicLevel.h"

static const DeviceFamilies families({{"F", 14}, {"AS", 15}, {"ALS", 30}, {"LS", 35}},
                                     "Error: unknown device family of SN74x174: ");

SN74x174::SN74x174(const std::string& name, const ParaMap& parameters)
    : FamilyDelayComponent(class_name, name, parameters, families)
{
    _clear = create_pin(PortDirection::Input, "_CLR");
    _clock = create_pin(PortDirection::Input, "CLK");
    for (int i = 0; i < bits; ++i) {
        // Pin names count from 1, so index 0 holds 1Q and 1D.
        _q[i] = create_pin(PortDirection::Output, format_message("%dQ", i + 1));
        _d[i] = create_pin(PortDirection::Input, format_message("%dD", i + 1));
    }
    apply_parameters();
}

void SN74x174::reset()
{
    _edge.set_last_time(0);
    FamilyDelayComponent::reset();
}

void SN74x174::evaluate(int time)
{
    const int input_time = time - delay();
    const char clear = _clear->get_value(input_time).as_char();
    // _edge still holds the previous evaluation's time here; it moves on only after this
    // comparison.
    const ClockLevels clock = _edge.levels(*_clock, time, delay());
    _edge.set_last_time(time);

    if (LogicLevel::is_low(clear)) {
        for (Pin* q : _q)
            q->set_value(Value(LogicLevel::low, 1), time);
    } else if (LogicLevel::is_high(clear) && clock.rising()) {
        for (int i = 0; i < bits; ++i)
            _q[i]->set_value(_d[i]->get_value(input_time), time);
    } else if (!LogicLevel::is_high(clear) || !clock.defined()) {
        // Reached with an undefined clear, or with the clear at H and an undefined clock level. A
        // defined clock that did not rise matches no branch, so the outputs keep their bits.
        for (Pin* q : _q)
            q->set_value(Value(LogicLevel::undefined, 1), time);
    }
}

ParaMap SN74x174::default_options()
{
    return ParaMap();
}

std::string SN74x174::help_text()
{
    return DeviceFamilies::help_text(DeviceFamilies::ls_as_als);
}
