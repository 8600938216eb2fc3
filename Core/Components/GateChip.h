#pragma once

#include "Components/SingleDelayComponent.h"

#include <memory>
#include <vector>

// A 74-series chip made of identical inner parts: gates, buffers or decoders.
// The parts' ports are the chip's ports, renamed with a letter and the part
// number n counted from 1: for gates A<n>, B<n> (inputs in order) and Y<n>
// (the output), for other parts the letters the chip gives. The chip hands
// its delay, evaluation and reset on to every part. A change of an input
// reaches only the part that owns it, which evaluates itself: the chip's
// evaluation of all its parts would record the others' levels again.
class GateChip : public SingleDelayComponent {
public:
    // The gates go first and take their pins, which leave their nets and
    // the chip's port list as they are destroyed.
    ~GateChip() override = default;

    void reset() override;
    void evaluate(int time) override;
    // Reads "delay" and gives it to every gate.
    void apply_parameters() override;

    const std::vector<std::unique_ptr<SingleDelayComponent>>& gates() const { return _gates; }

    static std::string help_text();

protected:
    using GateMaker = std::unique_ptr<SingleDelayComponent> (*)(int delay);

    // The gates are built with `gate_delay`; the parameters then set the
    // delay of the chip and of every gate. `pin_letters` holds one letter per
    // port of a part, in the part's port order; null names them as gate pins.
    GateChip(const std::string& type, const std::string& name, const ParaMap& parameters,
             int gate_count, int gate_delay, GateMaker make_gate, const char* pin_letters = nullptr);

    template <typename Gate>
    static std::unique_ptr<SingleDelayComponent> make_gate(int delay)
    {
        return std::make_unique<Gate>("", delay);
    }

private:
    std::vector<std::unique_ptr<SingleDelayComponent>> _gates;
};
