/*
 * Computes an unclocked cell's signal and drives it on the pin; signal and output enable are both
 * sampled at input_time, so the level driven at output_time reflects a single moment.
 */
#include "CombinatorialOLMC.h"

CombinatorialOLMC::CombinatorialOLMC(ATF22V10C* device, PldOutputPin* output_pin, bool inverted,
                                     bool tristate_control_)
    : OLMC(device, output_pin, inverted), tristate_control(tristate_control_)
{
}

void CombinatorialOLMC::evaluate(int input_time, int output_time)
{
    Value v = signal_value(input_time);
    drive_output(v, output_time, output_enable_value(input_time), false);
}

Value CombinatorialOLMC::output_value(int time) const
{
    return value_at(time);
}

bool CombinatorialOLMC::has_tristate_control() const
{
    return tristate_control;
}
