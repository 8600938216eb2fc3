#pragma once

#include "Components/ClockEdge.h"
#include "Components/Chips/DelayedCircuitChip.h"
#include "Value.h"

class Pin;
class Port;

// An 8-bit register loaded on the rising edge of "clk", with three-state
// outputs enabled by the active-low "_OE": a disabled register drives z and
// so releases a shared bus. A circuit with ports only, evaluating itself
// with one delay taken from its technology family.
class DM74x574 : public DelayedCircuitChip {
public:
    static constexpr const char* class_name = "DM74x574";

    DM74x574(const std::string& name, const ParaMap& parameters);
    ~DM74x574() override = default;

    void reset() override;
    void evaluate(int time) override;
    void apply_parameters() override;
    // Those of its family; as a circuit it offers none in parameter_names.
    std::vector<std::string> known_parameter_keys() const override;
    std::string get_extra_description() const override;

    const Value& state() const { return _state; }

    static ParaMap default_options();
    static std::string help_text();

private:
    Pin* _clock = nullptr;
    Pin* _output_enable = nullptr;
    Port* _q = nullptr;
    Port* _d = nullptr;
    Value _state{"UUUUUUUU", 8};
    ClockEdge _edge{0};
};
