/*
 * The constructor does nearly all the work: it creates the ports, a split, a join and eight
 * flip-flops, and wires them into nets. Data then runs from D through the split, one flip-flop per
 * bit and the join to Q. Afterwards only the delay can change, and apply_parameters copies it to
 * the flip-flops.
 */
#include "Components/Chips/DM74LS374.h"

#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Components/Chips/BitwiseBusText.h"
#include "Components/D_flip_flop.h"
#include "Components/DelayParameter.h"
#include "Error.h"

static const ParaMap chip_defaults = DelayParameter::defaults(28);

DM74LS374::DM74LS374(const std::string& name, const ParaMap& parameters) : FixedCircuitChip(class_name, name)
{
    Pin* clock = create_pin(PortDirection::Input, "clk");
    Pin* output_enable = create_pin(PortDirection::Input, "_OE");
    Port* q = create_port(8, PortDirection::Output, "Q");
    Port* d = create_port(8, PortDirection::Input, "D");
    q->ztr_off();

    Component* split = create_component("Split", bitwise_bus_text("373split", "in", 8, ""));
    Component* join = create_component("Join", bitwise_bus_text("373join", "out", 8, ""));
    add_component(join, false);
    add_component(split, false);
    for (int i = 0; i < 8; ++i) {
        auto* flip_flop = static_cast<D_flip_flop*>(
            create_component("D_flip_flop", format_message("dff[%d](delay=%d)", i, _delay)));
        add_component(flip_flop, false);
        _flip_flops.push_back(flip_flop);
    }

    connect_ports("Q", {q, join->find_port("out")});
    connect_ports("D", {d, split->find_port("in")});
    // Each list starts with the chip's own pin and gains one port per flip-flop, so a single net
    // reaches all eight and they load and switch their outputs together.
    std::vector<Port*> clocks{clock};
    std::vector<Port*> enables{output_enable};
    for (D_flip_flop* flip_flop : _flip_flops) {
        clocks.push_back(flip_flop->find_port("clk"));
        enables.push_back(flip_flop->find_port("_OE"));
    }
    connect_ports("clk", clocks);
    connect_ports("_OE", enables);
    // Equal bit numbers are joined on both sides, which keeps the bit order: bit 3 goes over d3,
    // flip-flop 3 and q3.
    for (int i = 0; i < 8; ++i) {
        const std::string bit = format_message("%d", i);
        connect_ports("d" + bit, {split->find_port(bit), _flip_flops[i]->find_port("D")});
        connect_ports("q" + bit, {join->find_port(bit), _flip_flops[i]->find_port("Q")});
    }
    // This comes last because apply_parameters reaches only the flip-flops already in the list.
    set_parameters(parameters);
}

void DM74LS374::apply_parameters()
{
    DelayParameter::read(*this, _delay);
    for (D_flip_flop* flip_flop : _flip_flops)
        flip_flop->set_delay(_delay);
}

std::vector<std::string> DM74LS374::known_parameter_keys() const
{
    return {DelayParameter::key};
}

ParaMap DM74LS374::default_options()
{
    return chip_defaults;
}

std::string DM74LS374::help_text()
{
    return DelayParameter::help_text;
}
