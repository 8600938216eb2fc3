#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;

// A one-bit delay line: "out" takes whatever level "in" had one delay before.
class Delay : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "Delay";

    Delay(const std::string& name, const ParaMap& parameters);
    ~Delay() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    Pin* _in;
    Pin* _out;
};
