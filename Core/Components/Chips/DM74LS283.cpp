/*
 * Adds two 4-bit words and a carry taken one delay back, and splits the total into a 4-bit sum and
 * a carry out. It keeps no state between evaluations.
 */
#include "Components/Chips/DM74LS283.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(24);

DM74LS283::DM74LS283(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _a = create_port(4, PortDirection::Input, "A");
    _b = create_port(4, PortDirection::Input, "B");
    _sum = create_port(4, PortDirection::Output, "C");
    _carry_in = create_pin(PortDirection::Input, "cin");
    _carry_out = create_pin(PortDirection::Output, "cout");
    apply_parameters();
}

void DM74LS283::evaluate(int time)
{
    const int input_time = time - delay();
    const Value a = _a->get_value(input_time);
    const Value b = _b->get_value(input_time);
    const Value carry_in = _carry_in->get_value(input_time);
    // This test comes before the conversions to numbers, and it writes both outputs before
    // leaving, so neither keeps an old value.
    if (!a.is_defined() || !b.is_defined() || !carry_in.is_defined()) {
        _sum->set_value(Value("UUUU", 4), time);
        _carry_out->set_value(Value(LogicLevel::undefined, 1), time);
        return;
    }
    // The total is at most 15 + 15 + 1 = 31, so one carry bit is enough. For 9 + 8 + 1 = 18 the
    // sum is 2 and the carry is H.
    const int total = a.to_int() + b.to_int() + carry_in.to_int();
    Value sum(4);
    sum.set_int(total & 0xf);
    _sum->set_value(sum, time);
    _carry_out->set_value(Value(total > 15 ? LogicLevel::high : LogicLevel::low, 1), time);
}

ParaMap DM74LS283::default_options()
{
    return chip_defaults;
}

std::string DM74LS283::help_text()
{
    return "<b>delay</b> The gate delay in ns. Default is 24 ns.";
}
