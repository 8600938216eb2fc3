/*
 * Computes the output for one time from the data and enable levels one delay earlier, and passes
 * the data on unless the enable overrides it. Both constructors create the pins; the one with
 * parameters then applies them, while the other hands its delay straight to the base class.
 */
#include "Components/ThreeStateBuf.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap three_state_buf_defaults = DelayParameter::defaults(3);

ThreeStateBuf::ThreeStateBuf(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _create_pins();
    apply_parameters();
}

ThreeStateBuf::ThreeStateBuf(const std::string& name, int delay)
    : SingleDelayComponent(class_name, name, delay)
{
    _create_pins();
}

void ThreeStateBuf::_create_pins()
{
    _in = create_pin(PortDirection::Input, "in");
    _g = create_pin(PortDirection::Input, "_g");
    _out = create_pin(PortDirection::Output, "out");
}

void ThreeStateBuf::evaluate(int time)
{
    // With a delay of 3, an evaluation at 10 reads both pins as they were at 7.
    const int input_time = time - delay();
    const char d = _in->get_value(input_time).as_char();
    const char g = _g->get_value(input_time).as_char();
    // An enable that matches neither test below lets the data through.
    char level = d;
    if (LogicLevel::same(g, LogicLevel::high))
        level = LogicLevel::high_impedance;
    else if (LogicLevel::same(g, LogicLevel::undefined))
        level = LogicLevel::undefined;
    _out->set_value(Value(level, 1), time);
}

ParaMap ThreeStateBuf::default_options()
{
    return three_state_buf_defaults;
}

std::string ThreeStateBuf::help_text()
{
    return DelayParameter::help_text;
}
