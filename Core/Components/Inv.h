#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;

// A one-bit inverter: "out" is NOT of "in" one delay earlier.
class Inv : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "Inv";

    Inv(const std::string& name, const ParaMap& parameters);
    // For chips built of gates.
    Inv(const std::string& name, int delay);
    ~Inv() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    void _create_pins();

    Pin* _in = nullptr;
    Pin* _out = nullptr;
};
