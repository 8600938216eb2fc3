#pragma once

#include "Line.h"

#include <string>
#include <vector>

// "Net <name> <port path>...": the ports joined into one net, each once.
class NetLine : public Line {
public:
    NetLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path);

    // The first of this line's ports, in this line's order, that the other
    // line lists too; "" when they share none.
    std::string find_shared_port(const NetLine& other) const;

    std::string name;
    std::vector<std::string> ports;
};
