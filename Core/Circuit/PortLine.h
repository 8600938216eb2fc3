#pragma once

#include "Line.h"

#include <string>
#include <vector>

// "Port <direction> <size> <name>...": ports of the circuit wider than a pin.
class PortLine : public Line {
public:
    PortLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path);

    std::vector<std::string> names;
    // "Input", "Output" or "Inout".
    std::string direction;
    // Kept as written; the builder reads the width from it.
    std::string size;
};
