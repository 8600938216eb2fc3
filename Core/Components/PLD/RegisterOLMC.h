#pragma once

#include "OLMC.h"

// A cell with a register (an ".R" equation): clocked by the device's clock
// pin, with the device-wide asynchronous reset (AR) and synchronous preset
// (SP). AR acts at every evaluation, clocked or not, and wins over SP and the
// signal; SP and the signal act only at a rising clock edge.
class RegisterOLMC : public OLMC {
public:
    RegisterOLMC(ATF22V10C* device, PldOutputPin* output_pin, bool inverted);

    void init() override;
    void evaluate(int input_time, int output_time) override;
    Value output_value(int time) const override;
    void reset() override;
    bool has_tristate_control() const override;
    bool depends_on_port(const Port* port) const override;
    bool depends_on_feedback(const OLMC* cell) const override;
    void check() const override;

    // The device's roots, shared by every registered cell; null when absent.
    LogicExpression* ar_expression = nullptr;
    LogicExpression* sp_expression = nullptr;
    // The register content over time.
    ValueHistory state;

private:
    // The level the register holds after an evaluation at input_time, or
    // nothing (width 0) when it keeps its content.
    Value _next_state(int input_time);
};
