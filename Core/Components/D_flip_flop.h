#pragma once

#include "Components/ClockEdge.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/ValueHistory.h"

class Pin;

// A positive-edge D flip-flop with complementary outputs and an active-low
// output enable. An edge is seen between two evaluations (ClockEdge).
class D_flip_flop : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "D_flip_flop";

    D_flip_flop(const std::string& name, const ParaMap& parameters);
    // For register chips built of flip-flops.
    D_flip_flop(const std::string& name, int delay);
    ~D_flip_flop() override = default;

    void reset() override;
    void evaluate(int time) override;

    const ValueHistory& state() const { return _state; }
    int last_time() const { return _edge.last_time(); }

    static ParaMap default_options();
    static std::string help_text();

private:
    void _create_pins();

    Pin* _q = nullptr;
    Pin* _q_inverted = nullptr;
    Pin* _d = nullptr;
    Pin* _clk = nullptr;
    Pin* _oe = nullptr;
    // The stored bit by time; all u until the first edge.
    ValueHistory _state{1};
    ClockEdge _edge{-1};
};
