/*
 * Copies the input to the output with a time shift: with the default delay of 3, an evaluation at
 * 20 reads "in" at 17 and sets "out" at 20.
 */
#include "Components/Delay.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"

static const ParaMap delay_defaults = DelayParameter::defaults(3);

Delay::Delay(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters),
      _in(create_pin(PortDirection::Input, "in")),
      _out(create_pin(PortDirection::Output, "out"))
{
    apply_parameters();
}

void Delay::evaluate(int time)
{
    _out->set_value(_in->get_value(time - delay()), time);
}

ParaMap Delay::default_options()
{
    return delay_defaults;
}

std::string Delay::help_text()
{
    return DelayParameter::help_text;
}
