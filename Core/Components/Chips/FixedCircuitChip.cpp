/*
 * Limits what a chip built as a circuit disconnects.
 */
#include "Components/Chips/FixedCircuitChip.h"

FixedCircuitChip::FixedCircuitChip(const std::string& type_name, const std::string& instance_name)
    : Circuit(type_name, instance_name, nullptr)
{
}

void FixedCircuitChip::disconnect_ports()
{
    // Goes straight to Component, past any override in Circuit.
    Component::disconnect_ports();
}
