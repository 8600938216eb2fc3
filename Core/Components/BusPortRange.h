#pragma once

#include <string>

// One port of a bus part: its name and the bit-range text that maps its bits
// onto the bus ("7:4", "0:3", "7;3:1").
struct BusPortRange {
    std::string name;
    std::string bits;
};
