#pragma once

#include "Components/GateChip.h"

// Four one-bit three-state buffers: buffer n passes An to Yn while its
// active-low enable Cn is L, turns Yn to z while Cn is H.
class DM74LS125 : public GateChip {
public:
    static constexpr const char* class_name = "DM74LS125";

    DM74LS125(const std::string& name, const ParaMap& parameters);

    static ParaMap default_options();
};
