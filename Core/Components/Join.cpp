/*
 * Copies the bits of several input ports to chosen positions of one output bus, without delay.
 * Both constructors end in _build, which creates the ports, records one mapping per input and then
 * rejects overlaps. From then on a change of an input schedules an evaluation for the same time,
 * which rebuilds the whole output from the mappings.
 */
#include "Components/Join.h"

#include "Circuit/Port.h"
#include "Error.h"
#include "Value.h"

static const ParaMap join_defaults("(out=8)");

Join::Join(const std::string& name, const ParaMap& parameters) : BusPart(class_name, name, parameters, "out")
{
    _build(_read_size("A Join unit needs an 'out' parameter."), _ranges_from_parameters());
}

Join::Join(const std::string& name, int size, const std::vector<BusPortRange>& inputs)
    : BusPart(class_name, name, size, inputs, "out")
{
    _build(_checked_size(size), inputs);
}

void Join::_build(int size, const std::vector<BusPortRange>& inputs)
{
    _out = create_port(size, PortDirection::Output, "out");
    for (const BusPortRange& input : inputs) {
        std::unique_ptr<PinSpec> spec = _checked_spec(input, size);
        // The width must be read from the spec before the next line moves it into the mapping.
        Port* port = create_port(spec->size(), PortDirection::Input, input.name);
        _add_mapping(port, std::move(spec));
        port->ztr_off();
    }
    // Runs once all inputs are mapped, since it compares them with one another; its exception
    // leaves the constructor, so no Join with overlapping inputs comes to exist.
    _check_overlap();
}

void Join::_check_overlap() const
{
    for (const Mapping& a : _mappings())
        for (const Mapping& b : _mappings())
            if (&a != &b)
                for (int bit : a.spec->get_bits())
                    if (b.spec->contains_bit(bit))
                        throw Error("BusJoin Overlap. Ports '%s' and '%s' both drive pin %d.",
                                    a.port->get_name().c_str(), b.port->get_name().c_str(), bit);
}

void Join::input_changed(Port* port, const Value&, const Value&, int time)
{
    schedule_evaluation(time, this, port);
}

void Join::evaluate(int time)
{
    Value v(_out->width());
    for (const Mapping& input : _mappings()) {
        const Value x = input.port->get_value(time);
        // The spec turns an input bit number into an output bit number: for "0:3", input bit 0
        // lands on output bit 3.
        for (int i = 0; i < input.spec->size(); ++i)
            v.bit(input.spec->map_bit(i)) = x.bit(i);
    }
    _out->set_value(v, time);
}

ParaMap Join::default_options()
{
    return join_defaults;
}

std::string Join::help_text()
{
    return "The Join component requires an <b>out</b> parameter specifying the size of the output "
           "port.<p>"
           "At least one more parameter, with an arbitrary name other than <b>out</b>, describes an "
           "input port by a bit-range value <b>from</b>:<b>to</b>; the colon and <b>to</b> may be "
           "omitted, and several ranges are separated by semicolons. The bit index says where the "
           "input bits are placed in the output. Destination bits cannot overlap; output bits that "
           "no input refers to are left uninitialized. The width of each input follows from its "
           "specification.<p>"
           "Examples:<br>"
           "<b>3</b>: one bit, placed at bit 3.<br>"
           "<b>3:0</b>: four bits, placed at bits 3, 2, 1, 0.<br>"
           "<b>0:3</b>: four bits, bit reversed.<br>"
           "<b>7;3:1</b>: four bits, placed at bits 7, 3, 2, 1.";
}
