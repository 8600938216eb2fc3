#pragma once

#include "Components/GateChip.h"

// Four two-input OR gates.
// Its gates are built with 3 ns, but the chip's default delay of 14 ns,
// applied from its parameters, is what they switch with.
class DM74LS32 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS32";

    DM74LS32(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
