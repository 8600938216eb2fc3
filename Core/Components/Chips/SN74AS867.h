#pragma once

#include "Components/ClockEdge.h"
#include "Components/Chips/CounterState.h"
#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// A synchronous 8-bit up/down counter. S1 S0 choose the mode: L L clears at
// once, L H counts down, H L loads HA and H H counts up, each on a rising
// clock edge; the active-low enables _ENT and _ENP gate counting, and the
// active-low ripple carry _RCO marks the end of the count.
class SN74AS867 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "SN74AS867";

    SN74AS867(const std::string& name, const ParaMap& parameters);
    ~SN74AS867() override = default;

    void reset() override;
    void evaluate(int time) override;

    const ValueHistory& state() const { return _state.history(); }

    static ParaMap default_options();
    static std::string help_text();

private:
    enum class Mode { clear, count_down, load, count_up, unknown };

    Mode _mode(int input_time) const;
    void _count(bool up, int time);
    static char _ripple_carry(Mode mode, const Value& state);

    Pin* _s0 = nullptr;
    Pin* _s1 = nullptr;
    Pin* _enable_t = nullptr;
    Pin* _enable_p = nullptr;
    Pin* _clock = nullptr;
    Pin* _ripple_carry_pin = nullptr;
    Port* _data = nullptr;
    Port* _q = nullptr;
    CounterState _state{8};
    ClockEdge _edge{-1};
};
