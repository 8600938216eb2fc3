#pragma once

#include "OLMC.h"

// A cell whose pin follows its expression one delay later (an equation without
// suffix, or with ".T" when the output also has an enable equation).
class CombinatorialOLMC : public OLMC {
public:
    CombinatorialOLMC(ATF22V10C* device, PldOutputPin* output_pin, bool inverted, bool tristate_control);

    void evaluate(int input_time, int output_time) override;
    Value output_value(int time) const override;
    bool has_tristate_control() const override;

    bool tristate_control;
};
