/*
 * Sets up GateChip with six Inv gates; the delay of 10 appears both here and in the default
 * parameters.
 */
#include "Components/DM74LS04.h"

#include "Components/DelayParameter.h"
#include "Components/Inv.h"

static const ParaMap chip_defaults = DelayParameter::defaults(10);

DM74LS04::DM74LS04(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 6, 10, make_gate<Inv>)
{
}

ParaMap DM74LS04::default_options()
{
    return chip_defaults;
}
