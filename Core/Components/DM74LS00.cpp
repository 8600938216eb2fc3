/*
 * Sets up GateChip with four Nand gates and a delay of 10, the same delay the default parameters
 * carry.
 */
#include "Components/DM74LS00.h"

#include "Components/DelayParameter.h"
#include "Components/Nand.h"

static const ParaMap chip_defaults = DelayParameter::defaults(10);

DM74LS00::DM74LS00(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 4, 10, make_gate<Nand>)
{
}

ParaMap DM74LS00::default_options()
{
    return chip_defaults;
}
