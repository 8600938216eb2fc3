/*
 * Declares a thin GateChip subclass whose defaults can be read without building a chip.
 */
#pragma once

#include "Components/GateChip.h"

// Six inverters.
class DM74LS04 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS04";

    DM74LS04(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
