#pragma once

#include "Components/ClockEdge.h"
#include "Components/Chips/FamilyDelayComponent.h"

class Pin;

// Six D flip-flops, one pin per bit, with a common clock acting on its rising
// edge and a common active-low asynchronous clear. Outputs are written only
// when something changes them.
class SN74x174 : public FamilyDelayComponent {
public:
    static constexpr const char* class_name = "SN74x174";
    static constexpr int bits = 6;

    SN74x174(const std::string& name, const ParaMap& parameters);
    ~SN74x174() override = default;

    void reset() override;
    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    Pin* _clear = nullptr;
    Pin* _clock = nullptr;
    Pin* _q[bits] = {};
    Pin* _d[bits] = {};
    ClockEdge _edge{-1};
};
