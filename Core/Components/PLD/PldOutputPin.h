#pragma once

#include "Circuit/Pin.h"

// An output pin of the programmable logic device. It applies the inversion the
// pin line declared (a leading "/") and the output enable of its cell.
class PldOutputPin : public Pin {
public:
    PldOutputPin(const std::string& name, bool inverted, int pin_number);

    // Sets v (negated when the pin is inverted) when enable is H, z when it
    // is L, and u for any other enable level.
    void drive(const Value& v, int time, const Value& enable);

    bool inverted;
    int pin_number;
};
