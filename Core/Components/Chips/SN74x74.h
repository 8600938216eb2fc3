#pragma once

#include "Components/ClockEdge.h"
#include "Components/Chips/FamilyDelayComponent.h"

#include <optional>

class Pin;

// Two D flip-flops clocked on the rising edge of CPn, each with its own
// active-low asynchronous set _SDn and clear _CDn. Outputs are written only
// when something changes them; their histories keep the rest.
class SN74x74 : public FamilyDelayComponent {
public:
    static constexpr const char* class_name = "SN74x74";

    SN74x74(const std::string& name, const ParaMap& parameters);
    ~SN74x74() override = default;

    void reset() override;
    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    struct FlipFlop {
        Pin* set;
        Pin* clear;
        Pin* clock;
        Pin* d;
        Pin* q;
        Pin* q_inverted;
    };

    struct Outputs {
        char q;
        char q_inverted;
    };

    void _evaluate(const FlipFlop& flip_flop, int time) const;
    // The levels of Q and _Q, or nothing when they keep theirs.
    std::optional<Outputs> _outputs(const FlipFlop& flip_flop, int time) const;

    FlipFlop _flip_flops[2] = {};
    ClockEdge _edge{-1};
};
