#pragma once

#include "Components/Component.h"

class Pin;

// A square wave: the first rising edge at "offset", then one every period;
// high for half the period (rounded down), low for the rest.
class Oscillator : public Component {
public:
    static constexpr const char* class_name = "Oscillator";

    // The shortest period that still has a high and a low phase.
    static constexpr int min_period = 2;

    Oscillator(const std::string& name, const ParaMap& parameters);
    ~Oscillator() override = default;

    void start(int end_time) override;
    void evaluate(int time) override;
    std::vector<std::string> parameter_names() const override;
    // Throws Error for a frequency whose period in whole ns is below 2 or
    // beyond the time range (a frequency of 0 or less among them): the wave
    // would be stuck or its loop endless. An "offset" must be a time of 0 ns
    // or more. The fields stay as they were on failure.
    void apply_parameters() override;

    float frequency() const { return _frequency; }
    int offset() const { return _offset; }
    int period() const { return _period; }

    static ParaMap default_options();
    static std::string help_text();

private:
    float _frequency = 1000000.0f;
    int _offset = 0;
    int _period = 1000;
    Pin* _out;
};
