/*
 * Declares a GateChip subclass that holds no state of its own beyond the base.
 */
#pragma once

#include "Components/GateChip.h"

// Four two-input AND gates.
class DM74LS08 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS08";

    DM74LS08(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
