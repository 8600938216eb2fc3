#pragma once

#include "Components/GateChip.h"

// Two 2-to-4 decoders with active-low enable En, 2-bit select An and the
// active-low 4-bit output On (bit k is output k).
class DM74LS139 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS139";

    DM74LS139(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
