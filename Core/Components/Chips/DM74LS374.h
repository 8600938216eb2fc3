#pragma once

#include "Components/Chips/FixedCircuitChip.h"

#include <vector>

class D_flip_flop;

// An 8-bit register built as a real sub-circuit: eight D flip-flops loaded on
// the rising edge of "clk", fed from "D" through a split and gathered onto
// "Q" by a join, with outputs enabled by the active-low "_OE". It has no
// evaluation of its own; the flip-flops' delay is the register's.
//
// A disabled register passes z out of "Q" (its ztr is off), so that it
// releases a bus it shares with other drivers.
class DM74LS374 : public FixedCircuitChip {
public:
    static constexpr const char* class_name = "DM74LS374";

    DM74LS374(const std::string& name, const ParaMap& parameters);
    ~DM74LS374() override = default;

    // "delay", when given, goes to every flip-flop.
    void apply_parameters() override;
    // "delay"; as a circuit it offers none in parameter_names.
    std::vector<std::string> known_parameter_keys() const override;

    int delay() const { return _delay; }
    const std::vector<D_flip_flop*>& flip_flops() const { return _flip_flops; }

    static ParaMap default_options();
    static std::string help_text();

private:
    std::vector<D_flip_flop*> _flip_flops;
    int _delay = 28;
};
