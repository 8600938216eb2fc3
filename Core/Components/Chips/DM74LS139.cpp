/*
 * Builds a chip from two identical 2-to-4 decoders by handing GateChip a factory for one of them,
 * the default delay of 38 and the outer port letters.
 */
#include "Components/Chips/DM74LS139.h"

#include "Components/DelayParameter.h"
#include "Components/Demux1to4.h"

static const ParaMap chip_defaults = DelayParameter::defaults(38);

static std::unique_ptr<SingleDelayComponent> make_bus_decoder(int delay)
{
    return std::make_unique<Demux1to4>("", delay, true);
}

// A bus decoder's ports are "x", "S" and "Y".
DM74LS139::DM74LS139(const std::string& name, const ParaMap& parameters)
    : GateChip(class_name, name, parameters, 2, 38, make_bus_decoder, "EAO")
{
}

ParaMap DM74LS139::default_options()
{
    return chip_defaults;
}
