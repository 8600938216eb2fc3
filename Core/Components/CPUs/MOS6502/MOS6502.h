#pragma once

#include "Components/CPUs/Cpu6502Part.h"

// An NMOS 6502 on the bus: clocked on "PHI0", it reads a cycle's data at the
// falling edge that ends it, then drives the next cycle's address, "_R/W" and
// SYNC, each undefined from "t_ah" to "t_ads" after that edge. Write data
// goes on "D" "t_mds" after the rising edge and is released "t_dhw" after the
// next falling edge.
class MOS6502 : public Cpu6502Part {
public:
    static constexpr const char* class_name = "MOS6502";

    MOS6502(const std::string& name, const ParaMap& parameters);

    using Cpu6502Part::evaluate;
    void evaluate(int time, Port* port) override;

    static ParaMap default_options();
    static std::string help_text();
};
