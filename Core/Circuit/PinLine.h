#pragma once

#include "Line.h"

#include <string>
#include <vector>

// "Pin <direction> <name>...": one-bit ports of the circuit. The direction
// word is checked by the builder, not here.
class PinLine : public Line {
public:
    PinLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path);

    std::vector<std::string> names;
    std::string direction;
};
