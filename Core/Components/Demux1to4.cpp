/*
 * Pulls one of four outputs low, chosen by a two-bit select, while x is low, and holds all four
 * high while x is high. The select and outputs are either single pins or two ports, fixed by
 * _bus_io when the part is built. evaluate works on level strings only; _read_select and
 * _drive_outputs hide which of the two layouts is in use. Inputs are read one delay before the
 * time at which the outputs are set.
 */
#include "Components/Demux1to4.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "LogicLevel.h"

static const ParaMap demux_defaults = DelayParameter::defaults(10);

Demux1to4::Demux1to4(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    // The delay is set first so that parameters without a "delay" key leave it at 10. The ports
    // come last because _create_ports chooses the layout from _bus_io, which apply_parameters has
    // to settle before.
    set_delay(10);
    apply_parameters();
    _create_ports();
}

Demux1to4::Demux1to4(const std::string& name, int delay, bool bus_io)
    : SingleDelayComponent(class_name, name, delay), _bus_io(bus_io)
{
    _create_ports();
}

void Demux1to4::_create_ports()
{
    // x is a pin in both layouts, so a non-null _x tells apply_parameters that the ports exist.
    // The members of the layout not chosen stay unset, and code that uses them must test _bus_io
    // first.
    _x = create_pin(PortDirection::Input, "x");
    if (_bus_io) {
        _select = create_port(2, PortDirection::Input, "S");
        _outputs = create_port(4, PortDirection::Output, "Y");
        return;
    }
    for (int i = 0; i < 4; ++i)
        _y[i] = create_pin(PortDirection::Output, format_message("y%d", i));
    for (int i = 0; i < 2; ++i)
        _s[i] = create_pin(PortDirection::Input, format_message("s%d", i));
}

void Demux1to4::apply_parameters()
{
    SingleDelayComponent::apply_parameters();
    bool bus_io = _bus_io;
    get_parameters().get_bool("bus_io", bus_io);
    // The flag tells the editor which ports the part has, so it must not
    // drift away from the ports built by the constructor.
    if (_x && bus_io != _bus_io)
        throw Error("Demux1to4 '%s': 'bus_io' cannot change once the part is built.", get_name().c_str());
    _bus_io = bus_io;
}

std::vector<std::string> Demux1to4::known_parameter_keys() const
{
    // "bus_io" is added to the known keys here without becoming one of the parameter_names.
    std::vector<std::string> keys = parameter_names();
    keys.push_back("bus_io");
    return keys;
}

Value Demux1to4::_read_select(int time) const
{
    if (_bus_io)
        return _select->get_value(time);
    Value select(2);
    for (int i = 0; i < 2; ++i)
        select.bit(i) = _s[i]->get_value(time).as_char();
    return select;
}

void Demux1to4::_drive_outputs(std::string_view levels, int time)
{
    if (_bus_io) {
        _outputs->set_value(Value(levels, 4), time);
        return;
    }
    // The strings run from output 3 down to output 0, hence the reversed index. Select value 2
    // gives "HLHH", and its L at index 1 goes to y2, since 3 - 2 = 1.
    for (int i = 0; i < 4; ++i)
        _y[i]->set_value(Value(levels[3 - i], 1), time);
}

void Demux1to4::evaluate(int time)
{
    static constexpr const char* selected_low[4] = {"HHHL", "HHLH", "HLHH", "LHHH"};
    const int input_time = time - delay();
    const char x = _x->get_value(input_time).as_char();
    // If x is at a level other than H, L or undefined, no branch runs and the outputs keep what
    // they had.
    if (LogicLevel::same(x, LogicLevel::high)) {
        _drive_outputs("HHHH", time);
    } else if (LogicLevel::same(x, LogicLevel::undefined)) {
        _drive_outputs("UUUU", time);
    } else if (LogicLevel::same(x, LogicLevel::low)) {
        // A select bit at any level but L and H (u, or an x or weak level
        // set directly on an unconnected input) selects no known output.
        const Value select = _read_select(input_time);
        // The test also guards the table index: two defined bits give 0 to 3, which matches the
        // four entries of selected_low.
        if (select.is_defined())
            _drive_outputs(selected_low[select.to_int()], time);
        else
            _drive_outputs("UUUU", time);
    }
}

ParaMap Demux1to4::default_options()
{
    return demux_defaults;
}

std::string Demux1to4::help_text()
{
    return std::string(DelayParameter::help_text)
           + "<p><b>bus_io</b> If set to 'true', 'yes' or '1', the IO will be bus-based instead of "
             "pin-based. I.e.there will be one 2-bit bus input and a 4-bit bus output,instead of two "
             "invidual input pins, and four individual output pins.";
}
