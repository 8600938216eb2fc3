/*
 * Compares two bytes and reports equality on one active-low pin. It keeps no state: each
 * evaluation works the answer out anew from the inputs one delay earlier, so with the LS delay of
 * 25 an evaluation at time 100 reads them at 75.
 */
#include "Components/Chips/SN74x688.h"

#include "Circuit/Pin.h"
#include "Components/Chips/DeviceFamilies.h"
#include "LogicLevel.h"

static const DeviceFamilies families({{"ALS", 22}, {"LS", 25}},
                                     "Error: unknown/unsupported device family of SN74x688: ");
static const ParaMap chip_defaults("(family=LS)");

SN74x688::SN74x688(const std::string& name, const ParaMap& parameters)
    : FamilyDelayComponent(class_name, name, parameters, families)
{
    _enable = create_pin(PortDirection::Input, "_G");
    _equal = create_pin(PortDirection::Output, "_P=Q");
    _p = create_port(8, PortDirection::Input, "P");
    _q = create_port(8, PortDirection::Input, "Q");
    apply_parameters();
}

void SN74x688::evaluate(int time)
{
    _equal->set_value(Value(_equality(time - delay()), 1), time);
}

char SN74x688::_equality(int input_time) const
{
    const char enable = _enable->get_value(input_time).as_char();
    // A disabled chip answers H before P and Q are read, so undefined data cannot reach the
    // output.
    if (LogicLevel::is_high(enable))
        return LogicLevel::high;
    if (!LogicLevel::is_low(enable))
        return LogicLevel::undefined;
    const Value p = _p->get_value(input_time);
    const Value q = _q->get_value(input_time);
    // An undefined value on either bus leaves the comparison open, and to_int below is reached
    // only with two defined values.
    if (!p.is_defined() || !q.is_defined())
        return LogicLevel::undefined;
    return p.to_int() == q.to_int() ? LogicLevel::low : LogicLevel::high;
}

ParaMap SN74x688::default_options()
{
    return chip_defaults;
}

std::string SN74x688::help_text()
{
    return DeviceFamilies::help_text(
        "Supported values are: LS (25ns) and ALS (22 ns). It affects the timing behaviour.");
}
