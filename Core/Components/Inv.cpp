/*
 * Drives "out" with the negation of what "in" was one delay earlier; both constructors set up that
 * look-back and the pins, and the first then reads its delay from the parameters.
 */
#include "Components/Inv.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "Logic.h"

static const ParaMap inv_defaults = DelayParameter::defaults(3);

Inv::Inv(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _read_inputs_one_delay_back();
    _create_pins();
    apply_parameters();
}

Inv::Inv(const std::string& name, int delay) : SingleDelayComponent(class_name, name, delay)
{
    _read_inputs_one_delay_back();
    _create_pins();
}

void Inv::_create_pins()
{
    _in = create_pin(PortDirection::Input, "in");
    _out = create_pin(PortDirection::Output, "out");
}

void Inv::evaluate(int time)
{
    // With a delay of 3, an evaluation at time 10 reads "in" as of time 7.
    _out->set_level(Logic::not_level(_in->get_level(time - delay())), time);
}

ParaMap Inv::default_options()
{
    return inv_defaults;
}

std::string Inv::help_text()
{
    return DelayParameter::help_text;
}
