#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;

// A one-bit gate with inputs "a" and "b": "out" is the gate function of the
// inputs as they were one delay earlier.
class TwoInputGate : public SingleDelayComponent {
public:
    // The gate function of the two input levels.
    using Function = char (*)(char, char);

    ~TwoInputGate() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

protected:
    TwoInputGate(const std::string& type, const std::string& name, const ParaMap& parameters,
                 Function function);
    TwoInputGate(const std::string& type, const std::string& name, int delay, Function function);

private:
    void _create_pins();

    Function _function;
    Pin* _a = nullptr;
    Pin* _b = nullptr;
    Pin* _out = nullptr;
};
