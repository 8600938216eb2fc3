/*
 * Copies chosen bits of one input bus to output ports at the time of the input change, without a
 * delay. _build turns each range into a Slice, and evaluate walks the slices by the first of three
 * routes that fits: as bits in one word when the input holds only L and H, as one spread level
 * when all its bits are equal, or character by character from the text. The routes differ in speed
 * only, so a change to one must keep its outputs equal to those of the others.
 */
#include "Components/Split.h"

#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"
#include "Value.h"

#include <cstddef>
#include <cstdint>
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
        const int width = spec->size();
        Port* port = create_port(width, PortDirection::Output, output.name);
        // One output that is too wide clears the flag for the whole part, because evaluate chooses
        // its route once for all slices.
        if (width > PackedLevels::max_binary_width)
            _outputs_pack_as_bits = false;
        const Mapping& mapping = _add_mapping(port, std::move(spec));
        // Only outputs that pack as bits use the mask.
        const std::uint32_t mask = width < 32 ? (1u << width) - 1 : ~0u;
        // The mask holds as many ones as the output has bits, 15 for a width of 4; a width of 32
        // or more takes ~0u, since shifting a 32-bit word by 32 is undefined. The slice points at
        // the bit list inside the spec, so the mapping must keep that spec for as long as the part
        // evaluates.
        _slices.push_back({port, &mapping.spec->get_bits(), mask, width, mapping.range_low});
    }
}

void Split::value_changed(ValueHistory* source, const ValueChange& change)
{
    schedule_evaluation(change.time, this, _port_of(source));
}

void Split::input_changed(Port* port, const Value&, const Value&, int time)
{
    schedule_evaluation(time, this, port);
}

void Split::evaluate(int time)
{
    // An input of L and H only (an address) is split as bits, one of a
    // single level (undefined between addresses) spreads that level; the
    // outputs are recorded and handed on packed, without texts.
    std::uint32_t in_packed = 0;
    std::uint32_t in_bits = 0;
    char level = 0;
    // Where no packed word is to be had, or it fits neither route inside, control falls through to
    // the texts below.
    if (_in->get_packed(time, in_packed)) {
        if (_outputs_pack_as_bits && PackedLevels::binary_bits(in_packed, _in->width(), in_bits)) {
            for (const Slice& slice : _slices)
                _send_bits(slice, in_bits, time);
            return;
        }
        // With every input bit at one level the bit order no longer matters, so the specs are not
        // consulted: eight u bits give four u to 7:4 and four u to 0:3.
        if (PackedLevels::uniform_level(in_packed, _in->width(), level)) {
            for (const Slice& slice : _slices) {
                if (slice.width == 1)
                    slice.port->set_level(level, time);
                else
                    slice.port->set_packed({PackedLevels::of_level(level, slice.width)}, time);
            }
            return;
        }
    }
    // Texts run from the most significant bit; the specs were checked
    // against the input's width when the ports were made.
    const Value x = _in->get_value(time);
    const char* in = x.c_str();
    // The index of the last character, which is bit 0. For an 8-bit input it is 7, so bit 5 is
    // read from in[2].
    const int in_top = x.width() - 1;
    for (const Slice& slice : _slices) {
        const std::vector<int>& bits = *slice.bits;
        const int width = slice.width;
        if (width == 1) {
            slice.port->set_level(in[in_top - bits.front()], time);
            continue;
        }
        Value v(width);
        char* out = v.data();
        // bits[i] is the input bit behind output bit i, and both texts count down from their last
        // character. With bits 4, 5, 6, 7 of an 8-bit input, i = 0 copies in[3] to out[3] and i =
        // 3 copies in[0] to out[0].
        for (int i = 0; i < width; ++i)
            out[width - 1 - i] = in[in_top - bits[static_cast<std::size_t>(i)]];
        slice.port->set_value(v, time);
    }
}

void Split::_send_bits(const Slice& slice, std::uint32_t in_bits, int time)
{
    const int width = slice.width;
    std::uint32_t out_bits = 0;
    // A run of neighbouring input bits in order needs one shift and one mask: in_bits 0xA5 with a
    // low of 4 and a mask of 15 gives 0xA.
    if (slice.low >= 0) {
        // Both words hold at most max_binary_width bits.
        out_bits = (in_bits >> slice.low) & slice.mask;
    } else {
        const std::vector<int>& bits = *slice.bits;
        // Other specs are gathered bit by bit, each input bit moved to its place in the output.
        // With the bits 3, 2, 1, 0 an input of 1 sets only output bit 3, giving 8.
        for (int i = 0; i < width; ++i)
            out_bits |= ((in_bits >> bits[static_cast<std::size_t>(i)]) & 1u) << i;
    }
    // A single bit goes out as a level and needs no packed word, as on the other two routes.
    if (width == 1) {
        slice.port->set_level(out_bits ? LogicLevel::high : LogicLevel::low, time);
        return;
    }
    // Every output fits (see _outputs_pack_as_bits).
    std::uint32_t packed = 0;
    PackedLevels::from_binary_bits(out_bits, width, packed);
    slice.port->set_packed({packed}, time);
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
