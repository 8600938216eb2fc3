/*
 * Configures GateChip with four ThreeStateBuf gates; the default delay of 25 stands in both the
 * constructor and chip_defaults, so change both together.
 */
#include "Components/Chips/DM74LS125.h"

#include "Components/DelayParameter.h"
#include "Components/ThreeStateBuf.h"

static const ParaMap chip_defaults = DelayParameter::defaults(25);

// A buffer's ports are "in", "_g" and "out".
DM74LS125::DM74LS125(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 4, 25, make_gate<ThreeStateBuf>, "ACY")
{
}

ParaMap DM74LS125::default_options()
{
    return chip_defaults;
}
