#include "Components/Chips/DM74LS154.h"

#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Components/Chips/BitwiseBusText.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(23);

DM74LS154::DM74LS154(const std::string& name, const ParaMap& parameters) : DelayedCircuitChip(class_name, name, 23)
{
    const char* const address_names[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        _address[i] = create_pin(PortDirection::Input, address_names[i]);
    _g1 = create_pin(PortDirection::Input, "_G1");
    _g2 = create_pin(PortDirection::Input, "_G2");
    _y = create_port(16, PortDirection::Output, "Y");

    _split = create_component("Split", bitwise_bus_text("ysplit", "in", 16, "Y"));
    add_component(_split, false);
    // The split's outputs are the chip's pins; the split stays their owner
    // and drives them.
    for (int i = 0; i < 16; ++i)
        _add_port(_split->find_port(format_message("Y%d", i)));
    _y_net = connect_ports("y_net", {_y, _split->find_port("in")});
    set_parameters(parameters);
}

void DM74LS154::evaluate(int time)
{
    const Value word = _decode(time - delay());
    // The split reads the word from the inner net in this same evaluation,
    // so the pins change together with "Y".
    _y_net->ValueHistory::record(word, time);
    _split->evaluate(time);
    _y->set_value(word, time);
}

Value DM74LS154::_decode(int input_time) const
{
    bool any_undefined = false;
    int selected = 0;
    for (int i = 0; i < 4; ++i) {
        const char level = _address[i]->get_value(input_time).as_char();
        any_undefined = any_undefined || LogicLevel::is_undefined(level);
        selected |= LogicLevel::is_high(level) << i;
    }
    const char g1 = _g1->get_value(input_time).as_char();
    const char g2 = _g2->get_value(input_time).as_char();
    // An undefined input makes every output undefined, even on a disabled chip.
    if (any_undefined || LogicLevel::is_undefined(g1) || LogicLevel::is_undefined(g2))
        return Value("UUUUUUUUUUUUUUUU", 16);
    Value word("HHHHHHHHHHHHHHHH", 16);
    if (LogicLevel::is_low(g1) && LogicLevel::is_low(g2))
        word.bit(selected) = LogicLevel::low;
    return word;
}

void DM74LS154::apply_parameters()
{
    int given = delay();
    DelayParameter::read(*this, given);
    set_delay(given);
}

std::vector<std::string> DM74LS154::known_parameter_keys() const
{
    return {DelayParameter::key};
}

ParaMap DM74LS154::default_options()
{
    return chip_defaults;
}

std::string DM74LS154::help_text()
{
    return DelayParameter::help_text;
}
