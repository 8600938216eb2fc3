/*
 * Passes GateChip the count and gate maker for four Or gates, and keeps the default parameters
 * handed out by value.
 */
#include "Components/DM74LS32.h"

#include "Components/DelayParameter.h"
#include "Components/Or.h"

static const ParaMap chip_defaults = DelayParameter::defaults(14);

DM74LS32::DM74LS32(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 4, 3, make_gate<Or>)
{
}

ParaMap DM74LS32::default_options()
{
    return chip_defaults;
}
