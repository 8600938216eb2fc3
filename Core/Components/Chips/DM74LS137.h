#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// A 3-to-8 decoder with active-low outputs, an address latch and two
// enables (G1 active high, _G2 active low). While "_GL" is L the address
// passes; while it is H the outputs keep the address of the last time "_GL"
// was L, found again from the input histories.
class DM74LS137 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "DM74LS137";

    DM74LS137(const std::string& name, const ParaMap& parameters);
    ~DM74LS137() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    // 4C + 2B + A at the time, a line counting as 1 only when it reads H.
    int _address(int time) const;
    // The latest time from 0 to `time` at which "_GL" was L; no_time if none.
    int _last_time_latch_open(int time) const;

    Pin* _a = nullptr;
    Pin* _b = nullptr;
    Pin* _c = nullptr;
    Pin* _latch = nullptr;
    Pin* _g1 = nullptr;
    Pin* _g2 = nullptr;
    Port* _y = nullptr;
};
