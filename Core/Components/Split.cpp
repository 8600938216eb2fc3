#include "Components/Split.h"

#include "Circuit/Port.h"
#include "Value.h"

#include <cstddef>
#include <vector>

static const ParaMap split_defaults("(in=8)");

Split::Split(const std::string& name, const ParaMap& parameters) : BusPart(class_name, name, parameters, "in")
{
    _build(_read_size("A Split unit needs an 'in' parameter."), _ranges_from_parameters());
}

Split::Split(const std::string& name, int size, const std::vector<BusPortRange>& outputs)
    : BusPart(class_name, name, size, outputs, "in")
{
    _build(_checked_size(size), outputs);
}

void Split::_build(int size, const std::vector<BusPortRange>& outputs)
{
    _in = create_port(size, PortDirection::Input, "in");
    _in->ztr_off();
    for (const BusPortRange& output : outputs) {
        std::unique_ptr<PinSpec> spec = _checked_spec(output, size);
        Port* port = create_port(spec->size(), PortDirection::Output, output.name);
        _add_mapping(port, std::move(spec));
    }
}

void Split::input_changed(Port* port, const Value&, const Value&, int time)
{
    schedule_evaluation(time, this, port);
}

void Split::evaluate(int time)
{
    // Texts run from the most significant bit; the specs were checked
    // against the input's width when the ports were made.
    const Value x = _in->get_value(time);
    const char* in = x.c_str();
    const int in_top = x.width() - 1;
    for (const Mapping& output : _mappings()) {
        const std::vector<int>& bits = output.spec->get_bits();
        const int width = output.spec->size();
        Value v(width);
        char* out = v.data();
        for (int i = 0; i < width; ++i)
            out[width - 1 - i] = in[in_top - bits[static_cast<std::size_t>(i)]];
        output.port->set_value(v, time);
    }
}

ParaMap Split::default_options()
{
    return split_defaults;
}

std::string Split::help_text()
{
    return "The Split component requires an <b>in</b> parameter specifying the size of the input "
           "port.<p>"
           "At least one more parameter, with an arbitrary name other than <b>in</b>, describes an "
           "output port by a bit-range value <b>from</b>:<b>to</b>; the colon and <b>to</b> may be "
           "omitted, and several ranges are separated by semicolons. The bit index says where the "
           "output bits are taken from in the input. Source bits may overlap: one input bit may go "
           "to several outputs. The width of each output follows from its specification.<p>"
           "Examples:<br>"
           "<b>3</b>: one bit, taken from bit 3.<br>"
           "<b>3:0</b>: four bits, taken from bits 3, 2, 1, 0.<br>"
           "<b>0:3</b>: four bits, bit reversed.<br>"
           "<b>7;3:1</b>: four bits, taken from bits 7, 3, 2, 1.";
}
