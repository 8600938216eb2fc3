/*
 * Reads a pin's level at the requested time, negated if inverted, and requires check_resolved to
 * have refused a null pin before value or print uses it.
 */
#include "InputPort.h"

#include "Circuit/Pin.h"
#include "Error.h"
#include "Logic.h"
#include "TLog.h"

InputPort::InputPort(Pin* pin_, bool inverted_) : pin(pin_), inverted(inverted_) {}

Value InputPort::value(int time) const
{
    Value level = pin->get_value(time);
    return inverted ? Logic::bitwise_not(level) : level;
}

bool InputPort::depends_on_port(const Port* port) const
{
    // Identity decides here; a pin of equal name does not match.
    return port == pin;
}

void InputPort::check_resolved() const
{
    if (!pin)
        throw Error("No port is defined in InputPort");
}

int InputPort::product_term_count() const
{
    return 1;
}

void InputPort::print(int time) const
{
    TLog("%sInputPort '%s': %s", inverted ? "[Inverted]" : "", pin->get_name().c_str(),
         value(time).c_str());
}
