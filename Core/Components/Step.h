#pragma once

#include "Components/Component.h"

class Pin;

// One change of level at a given time: L to H, or H to L when inverted.
class Step : public Component {
public:
    static constexpr const char* class_name = "Step";

    Step(const std::string& name, const ParaMap& parameters);
    ~Step() override = default;

    void start(int end_time) override;
    void evaluate(int time) override;
    std::vector<std::string> parameter_names() const override;
    // Throws Error for a "delay" that is not a time of 0 ns or more and for
    // numbers beyond 32 bits; the fields stay as they were.
    void apply_parameters() override;

    int delay() const { return _delay; }
    bool inverted() const { return _inverted; }

    static ParaMap default_options();
    static std::string help_text();

private:
    int _delay = 0;
    bool _inverted = false;
    Pin* _out;
};
