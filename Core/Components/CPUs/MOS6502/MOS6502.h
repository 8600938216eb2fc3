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

    void reset() override;
    using Cpu6502Part::evaluate;
    void evaluate(int time, Port* port) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    // The write data onto "D" through the inner driver, `delay` after the
    // time, noting the driver's latest entry: only this part records there.
    void _drive_write_data(ValueHistory::Packed data, int time, int delay);
    // Whether the driver's latest entry lies at or before the time and
    // holds the data: a drive then would only repeat it.
    bool _write_data_holds(ValueHistory::Packed data, int time) const
    {
        return _write_data_time <= time && _write_data.payload == data.payload;
    }

    // The driver's latest entry, as made and reset by Cpu6502Part.
    int _write_data_time = -1;
    ValueHistory::Packed _write_data = floating_byte_word;
};
