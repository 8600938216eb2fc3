/*
 * Puts a cell's level on its device pin: the enable level is tested first, so the inversion
 * touches only driven data and leaves the z or u of an undriven pin as it is.
 */
#include "PldOutputPin.h"

#include "Logic.h"

PldOutputPin::PldOutputPin(const std::string& name, bool inverted_, int pin_number_)
    : Pin(PortDirection::Output, name), inverted(inverted_), pin_number(pin_number_)
{
}

void PldOutputPin::drive(const Value& v, int time, const Value& enable)
{
    if (enable.is('H'))
        set_value(inverted ? Logic::bitwise_not(v) : v, time);
    else if (enable.is('L'))
        set_value(Value('z', 1), time);
    else
        set_value(Value('u', 1), time);
}
