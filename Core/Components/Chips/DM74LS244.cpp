/*
 * Copies each half's input word to its output one delay later, or puts a released or undefined
 * word there, as that half's own enable decides. The halves share only the delay.
 */
#include "Components/Chips/DM74LS244.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(33);

DM74LS244::DM74LS244(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    // The half number starts at 1 because it is part of the port names: h = 2 fills _halves[1]
    // with 2A, 2Y and 2_G.
    for (int h = 1; h <= 2; ++h) {
        Half& half = _halves[h - 1];
        half.a = create_port(4, PortDirection::Input, format_message("%dA", h));
        half.y = create_port(4, PortDirection::Output, format_message("%dY", h));
        half.g = create_pin(PortDirection::Input, format_message("%d_G", h));
    }
    apply_parameters();
}

void DM74LS244::evaluate(int time)
{
    // Enable and data are both sampled at this one time.
    const int input_time = time - delay();
    for (const Half& half : _halves) {
        const char g = half.g->get_value(input_time).as_char();
        if (LogicLevel::is_high(g))
            half.y->set_value(Value("zzzz", 4), time);
        else if (LogicLevel::is_undefined(g))
            half.y->set_value(Value("uuuu", 4), time);
        else
            half.y->set_value(half.a->get_value(input_time), time);
    }
}

ParaMap DM74LS244::default_options()
{
    return chip_defaults;
}

std::string DM74LS244::help_text()
{
    return DelayParameter::help_text;
}
