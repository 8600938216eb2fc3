#include "Components/GateChip.h"

#include "Circuit/Port.h"
#include "Components/DelayParameter.h"
#include "Error.h"

#include <algorithm>

GateChip::GateChip(const std::string& type, const std::string& name, const ParaMap& parameters,
                   int gate_count, int gate_delay, GateMaker make_gate, const char* pin_letters)
    : SingleDelayComponent(type, name, parameters)
{
    for (int number = 1; number <= gate_count; ++number) {
        _gates.push_back(make_gate(gate_delay));
        char input_letter = 'A';
        const char* given_letter = pin_letters;
        for (Port* pin : _gates.back()->copy_ports()) {
            const bool input = pin->get_direction() == PortDirection::Input;
            const char letter = given_letter ? *given_letter++ : input ? input_letter++ : 'Y';
            add_renamed_port(pin, format_message("%c%d", letter, number));
            // The gate that owns an input evaluates itself on its changes;
            // the chip evaluating every gate again would only record their
            // levels once more.
            if (input)
                _leave_changes_to_maker(pin);
        }
    }
    // The chip evaluates by evaluating its gates, so it reads only what they
    // read; its pins' nets may then take changes at once.
    if (std::all_of(_gates.begin(), _gates.end(),
                    [](const auto& gate) { return gate->reads_only_earlier_inputs(); }))
        _read_inputs_one_delay_back();
    apply_parameters();
}

void GateChip::reset()
{
    for (const auto& gate : _gates)
        gate->reset();
    SingleDelayComponent::reset();
}

void GateChip::evaluate(int time)
{
    for (const auto& gate : _gates)
        gate->evaluate(time);
}

void GateChip::apply_parameters()
{
    SingleDelayComponent::apply_parameters();
    for (const auto& gate : _gates)
        gate->set_delay(delay());
}

std::string GateChip::help_text()
{
    return DelayParameter::help_text;
}
