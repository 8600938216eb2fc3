/*
 * A rising clock edge copies D into the stored word, and each evaluation then decides from the
 * output enable whether that word, a released bus or an undefined word appears on Q. Clock, data
 * and enable are all sampled one delay back. Loading does not depend on the enable.
 */
#include "Components/Chips/DM74x574.h"

#include "Circuit/Pin.h"
#include "Components/Chips/DeviceFamilies.h"
#include "LogicLevel.h"

static const DeviceFamilies families({{"F", 13}, {"AS", 10}, {"ALS", 18}, {"LS", 28}},
                                     "Error: unknown device family of SN74x574: ");
static const ParaMap chip_defaults("(delay=28,family=LS)");

DM74x574::DM74x574(const std::string& name, const ParaMap& parameters)
    : DelayedCircuitChip(class_name, name, 0)
{
    // The base class starts with a delay of 0, which the family or an explicit delay replaces
    // here.
    set_parameters(parameters);
    _clock = create_pin(PortDirection::Input, "clk");
    _output_enable = create_pin(PortDirection::Input, "_OE");
    _q = create_port(8, PortDirection::Output, "Q");
    _d = create_port(8, PortDirection::Input, "D");
}

void DM74x574::reset()
{
    _state = Value("UUUUUUUU", 8);
    _edge.set_last_time(0);
    DelayedCircuitChip::reset();
}

void DM74x574::evaluate(int time)
{
    const int input_time = time - delay();
    if (_edge.levels(*_clock, time, delay()).rising())
        _state = _d->get_value(input_time);
    // Noted even without an edge, and only after the detector has used the previous time.
    _edge.set_last_time(time);

    // A load while the outputs are off shows once "_OE" is L.
    const char enable = _output_enable->get_value(input_time).as_char();
    if (LogicLevel::is_high(enable))
        _q->set_value(Value("ZZZZZZZZ", 8), time);
    else if (LogicLevel::is_undefined(enable))
        _q->set_value(Value("UUUUUUUU", 8), time);
    else if (LogicLevel::is_low(enable))
        _q->set_value(_state, time);
}

void DM74x574::apply_parameters()
{
    // An unknown family throws before set_delay runs, so the chip keeps its former delay.
    set_delay(families.delay_for(*this));
}

std::vector<std::string> DM74x574::known_parameter_keys() const
{
    return DeviceFamilies::parameter_keys();
}

std::string DM74x574::get_extra_description() const
{
    return DeviceFamilies::delay_description(delay());
}

ParaMap DM74x574::default_options()
{
    return chip_defaults;
}

std::string DM74x574::help_text()
{
    return DeviceFamilies::help_text(DeviceFamilies::ls_as_als);
}
