/*
 * Declares a chip that leaves its behaviour to GateChip and adds only identity, construction and
 * defaults.
 */
#pragma once

#include "Components/GateChip.h"

// Four two-input NAND gates.
class DM74LS00 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS00";

    DM74LS00(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
