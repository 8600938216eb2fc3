#pragma once

#include "Circuit/Pin.h"
#include "Components/SingleDelayComponent.h"
#include "Logic.h"

// A one-bit gate with inputs "a" and "b": "out" is the gate function of the
// inputs as they were one delay earlier.
class TwoInputGate : public SingleDelayComponent {
public:
    // The gate function of the two input levels, applied inline.
    using Function = Logic::LevelTable;

    ~TwoInputGate() override = default;

    // Every input change of a gate ends here: one call reads the inputs,
    // applies the function and records the output.
    void evaluate(int time) final;

    static ParaMap default_options();
    static std::string help_text();

protected:
    TwoInputGate(const std::string& type, const std::string& name, const ParaMap& parameters,
                 const Function& function);
    TwoInputGate(const std::string& type, const std::string& name, int delay, const Function& function);

private:
    void _create_pins();
    // evaluate with the inputs read by get_level. Never inline: it saves the
    // registers that only it needs.
    [[gnu::noinline]] void _evaluate_in_full(int time);

    const Function* _function;
    Pin* _a = nullptr;
    Pin* _b = nullptr;
    Pin* _out = nullptr;
};
