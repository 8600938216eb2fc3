#pragma once

#include "Components/Chips/DelayedCircuitChip.h"

class Component;
class Net;
class Pin;
class Port;

// A 4-to-16 decoder with active-low outputs and two active-low enables. The
// decoded word goes out on the 16-bit "Y" and, through an inner split, on the
// pins Y0..Y15, all one delay after the inputs changed.
class DM74LS154 : public DelayedCircuitChip {
public:
    static constexpr const char* class_name = "DM74LS154";

    DM74LS154(const std::string& name, const ParaMap& parameters);
    ~DM74LS154() override = default;

    void evaluate(int time) override;
    void apply_parameters() override;
    // "delay"; as a circuit it offers none in parameter_names.
    std::vector<std::string> known_parameter_keys() const override;

    static ParaMap default_options();
    static std::string help_text();

private:
    Value _decode(int input_time) const;

    Pin* _address[4] = {};
    Pin* _g1 = nullptr;
    Pin* _g2 = nullptr;
    Port* _y = nullptr;
    Component* _split = nullptr;
    Net* _y_net = nullptr;
};
