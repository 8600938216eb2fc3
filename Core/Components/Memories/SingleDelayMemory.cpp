#include "Components/Memories/SingleDelayMemory.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"

const Value SingleDelayMemory::_floating_byte("ZZZZZZZZ", 0);
const Value SingleDelayMemory::_undefined_byte("UUUUUUUU", 0);

SingleDelayMemory::SingleDelayMemory(const std::string& type_name, const std::string& instance_name,
                                     const ParaMap& parameters)
    : SingleDelayComponent(type_name, instance_name, parameters)
    , GenericMemory(this)
{
}

std::vector<std::string> SingleDelayMemory::parameter_names() const
{
    std::vector<std::string> names = SingleDelayComponent::parameter_names();
    for (const std::string& key : parameter_keys())
        names.push_back(key);
    return names;
}

void SingleDelayMemory::apply_parameters()
{
    SingleDelayComponent::apply_parameters();
    init_in(get_parent_circuit());
}

void SingleDelayMemory::attached_to_circuit(Component* circuit)
{
    SingleDelayComponent::apply_parameters();
    init_in(circuit);
}

void SingleDelayMemory::start(int)
{
    apply_parameters();
}

void SingleDelayMemory::reset()
{
    _evaluated = false;
    SingleDelayComponent::reset();
}

void SingleDelayMemory::_gate_changes_of(Port* input, ::ValueChangeSubscriber& gate)
{
    _leave_changes_to_maker(input);
    input->add_subscriber(&gate);
}

int SingleDelayMemory::address_at(const Port* port, int time)
{
    // The net's packed word, where Port::get_packed would read it, before
    // the ztr rule: a z it turns into U is undefined either way, so an
    // address of one level other than L or H in every bit (a processor's
    // between cycles) is answered from the word too.
    const Net* net = port->get_net(NetSide::Outside);
    const int width = port->width();
    std::uint32_t payload = 0;
    if (port->get_direction() == PortDirection::Input && net && net->width() == width && !net->get_pin_spec(port)
        && net->packed_at(time, payload)) {
        std::uint32_t bits = 0;
        char level = 0;
        if (PackedLevels::binary_bits(payload, width, bits))
            return static_cast<int>(bits);
        if (PackedLevels::uniform_level(payload, width, level) && !LogicLevel::is_strong(level))
            return -1;
    }
    const Value address = port->get_value(time);
    return address.is_defined() ? address.to_int() : -1;
}

std::string SingleDelayMemory::help_text(const char* object_file_kind)
{
    return "<b>delay</b> The access time in ns; the time from address, _OE and _CS stabilization to data "
           "stabilization." +
           contents_help_text(object_file_kind);
}
