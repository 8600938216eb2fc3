#include "Components/BusBuffer.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/PartParameters.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap bus_buffer_defaults("(delay=10,size=8)");

BusBuffer::BusBuffer(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    // Read from the text rather than with ParaMap::get_int, which would wrap
    // a number beyond 32 bits or let a standard exception escape.
    if (get_parameters().has("size"))
        _size = parse_part_width(get_type(), get_name(), "size", get_parameters().at("size"));
    _create_ports();
    apply_parameters();
}

BusBuffer::BusBuffer(const std::string& name, int delay, int width)
    : SingleDelayComponent(class_name, name, delay),
      _size(checked_part_width(class_name, name, "size", width))
{
    _create_ports();
}

void BusBuffer::_create_ports()
{
    _in = create_port(_size, PortDirection::Input, "in");
    _out = create_port(_size, PortDirection::Output, "out");
    _g = create_pin(PortDirection::Input, "_g");
}

void BusBuffer::evaluate(int time)
{
    const int input_time = time - delay();
    Value v = _in->get_value(input_time);
    const char g = _g->get_value(input_time).as_char();
    if (LogicLevel::same(g, LogicLevel::high))
        v.set_high_impedance();
    else if (LogicLevel::same(g, LogicLevel::undefined))
        v.set_undefined();
    _out->set_value(v, time);
}

std::vector<std::string> BusBuffer::parameter_names() const
{
    std::vector<std::string> names = SingleDelayComponent::parameter_names();
    names.push_back("size");
    return names;
}

ParaMap BusBuffer::default_options()
{
    return bus_buffer_defaults;
}

std::string BusBuffer::help_text()
{
    // The text gives 10 as the default width while the default map holds 8;
    // the text is kept as users have always seen it.
    return format_message("<b>delay</b> The buffer delay in ns. Default is %d ns\n<b>size</b> The "
                          "buffer bit width. Default is %d.",
                          10, 10);
}
