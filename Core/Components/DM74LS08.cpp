/*
 * Sets up GateChip with four And gates, using 13 as both the construction delay and the default
 * "delay" parameter.
 */
#include "Components/DM74LS08.h"

#include "Components/And.h"
#include "Components/DelayParameter.h"

static const ParaMap chip_defaults = DelayParameter::defaults(13);

DM74LS08::DM74LS08(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 4, 13, make_gate<And>)
{
}

ParaMap DM74LS08::default_options()
{
    return chip_defaults;
}
