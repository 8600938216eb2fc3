#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// A four-bit binary adder: C = A + B + cin, with the carry out on "cout".
// Any bit that is not H or L makes the sum and the carry undefined.
class DM74LS283 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "DM74LS283";

    DM74LS283(const std::string& name, const ParaMap& parameters);
    ~DM74LS283() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    Port* _a = nullptr;
    Port* _b = nullptr;
    Port* _sum = nullptr;
    Pin* _carry_in = nullptr;
    Pin* _carry_out = nullptr;
};
