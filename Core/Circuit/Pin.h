#pragma once

#include "Circuit/Port.h"

// A port one bit wide. Parts look their pins up with Component::find_pin,
// which finds only ports made as pins.
class Pin : public Port {
public:
    Pin(PortDirection direction, const std::string& name)
        : Port(1, direction, name)
    {
    }
};
