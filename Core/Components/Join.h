#pragma once

#include "Components/BusPart.h"

// Gathers input ports into the output bus "out", at once when an input
// changes. Bits of "out" that no input covers read u; two inputs may not
// drive the same bit.
class Join : public BusPart {
public:
    static constexpr const char* class_name = "Join";

    Join(const std::string& name, const ParaMap& parameters);
    // The inputs in list order.
    Join(const std::string& name, int size, const std::vector<BusPortRange>& inputs);
    ~Join() override = default;

    void evaluate(int time) override;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    void _build(int size, const std::vector<BusPortRange>& inputs);
    void _check_overlap() const;

    Port* _out = nullptr;
};
