#pragma once

#include "Components/ClockEdge.h"
#include "Components/Chips/FamilyDelayComponent.h"
#include "Value.h"

class Pin;
class Port;

// Eight D flip-flops with an 8-bit data bus in and out, a common clock acting
// on its rising edge and a common active-low clear. An undefined clock never
// loads and never makes the outputs undefined.
class SN74x273 : public FamilyDelayComponent {
public:
    static constexpr const char* class_name = "SN74x273";

    SN74x273(const std::string& name, const ParaMap& parameters);
    ~SN74x273() override = default;

    void reset() override;
    void evaluate(int time) override;

    const Value& state() const { return _state; }

    static ParaMap default_options();
    static std::string help_text();

private:
    Pin* _clear = nullptr;
    Pin* _clock = nullptr;
    Port* _d = nullptr;
    Port* _q = nullptr;
    Value _state{"UUUUUUUU", 8};
    ClockEdge _edge{0};
};
