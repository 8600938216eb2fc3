#pragma once

#include "Components/ClockEdge.h"
#include "Components/SingleDelayComponent.h"

class Pin;

// Two J-K flip-flops with their own active-low preset, a common clock that
// acts on its falling edge and a common active-low clear. Every evaluation
// writes all four outputs from the flip-flops' state.
class DM74LS78A : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "DM74LS78A";

    DM74LS78A(const std::string& name, const ParaMap& parameters);
    ~DM74LS78A() override = default;

    void reset() override;
    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    struct FlipFlop {
        Pin* preset;
        Pin* j;
        Pin* k;
        Pin* q;
        Pin* q_inverted;
        char q_state;
        char q_inverted_state;
    };

    // The J-K step of one flip-flop on a falling clock edge.
    static void _clock(FlipFlop& flip_flop, int input_time);

    Pin* _clear = nullptr;
    Pin* _clock_pin = nullptr;
    FlipFlop _flip_flops[2] = {};
    ClockEdge _edge{-1};
};
