/*
 * Builds one internal net of "size" bits and ties every port to it from the inside through the
 * port's bit range, so ports that name the same bit are joined there. Both constructors end in
 * _build, one with ranges read from parameters and the other with ranges given in code. With a
 * size of 8, ports 7:0 and 7:4 meet in the upper four bits.
 */
#include "Components/Splice.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"

static const ParaMap splice_defaults("(size=8)");

Splice::Splice(const std::string& name, const ParaMap& parameters)
    : BusPart(class_name, name, parameters, "size")
{
    _build(_read_size("A Splice unit needs a 'size' parameter."), _ranges_from_parameters());
}

Splice::Splice(const std::string& name, int size, const std::vector<BusPortRange>& ports)
    : BusPart(class_name, name, size, ports, "size")
{
    _build(_checked_size(size), ports);
}

// Defined here because deleting through the unique_ptr needs the complete type Net, which the
// header only declares.
Splice::~Splice() = default;

void Splice::_build(int size, const std::vector<BusPortRange>& ports)
{
    _size = size;
    // The net has to exist before the loop, which adds each port to it.
    _internal_net = std::make_unique<Net>(format_message("Splice %s", get_name().c_str()), size);
    for (const BusPortRange& range : ports) {
        // The range is checked against the size before its port is made, and the port takes its
        // width from the checked spec: 7;3:1 gives a port of 4 bits.
        std::unique_ptr<PinSpec> spec = _checked_spec(range, size);
        Port* port = create_port(spec->size(), PortDirection::Inout, range.name);
        // The spec moves into the mapping, which leaves the local pointer null, so the net is
        // given the spec through the mapping.
        const Mapping& mapping = _add_mapping(port, std::move(spec));
        _internal_net->add_port_with_pinspec(port, *mapping.spec, NetSide::Inside);
        port->ztr_off();
    }
}

void Splice::reset()
{
    // The internal net is made and owned by this part, so its history is cleared here along with
    // what the base resets.
    _internal_net->clear_history();
    BusPart::reset();
}

void Splice::evaluate(int)
{
}

ParaMap Splice::default_options()
{
    return splice_defaults;
}

std::string Splice::help_text()
{
    return "The Splice component makes it possible to connect Nets with different sizes, by using "
           "Inout ports (which do not themselves drive any net, merely connects them).<p>"
           "The Splice has an internal net of bits 0 to N-1, where N is its <b>size</b> property. "
           "Every other property describes a port and maps its bits onto the internal net with a "
           "bit-range value <b>from</b>:<b>to</b>; the colon and <b>to</b> may be omitted, and "
           "several ranges are separated by semicolons. Bits of the internal net that no port "
           "refers to are uninitialized.<p>"
           "Examples:<br>"
           "<b>3</b>: one bit, internal net bit 3.<br>"
           "<b>3:0</b>: four bits, internal net bits 3, 2, 1, 0.<br>"
           "<b>0:3</b>: four bits, bit reversed.<br>"
           "<b>7;3:1</b>: four bits, internal net bits 7, 3, 2, 1.<p>"
           "A byte split into nibbles:"
           "<table><tr><td>size</td><td>8</td></tr><tr><td>byte</td><td>7:0</td></tr>"
           "<tr><td>hi</td><td>7:4</td></tr><tr><td>lo</td><td>3:0</td></tr></table><p>"
           "An 8-bit reversal:"
           "<table><tr><td>size</td><td>8</td></tr><tr><td>normal</td><td>7:0</td></tr>"
           "<tr><td>reverse</td><td>0:7</td></tr></table><p>"
           "Picking A15 from a 16-bit address bus:"
           "<table><tr><td>size</td><td>16</td></tr><tr><td>A</td><td>15:0</td></tr>"
           "<tr><td>a15</td><td>15</td></tr></table>";
}
