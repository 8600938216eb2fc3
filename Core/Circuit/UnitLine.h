#pragma once

#include "Line.h"

#include <cstdint>
#include <string>
#include <vector>

// "Unit <type> <name>...": one part instance per name, an array name base[N]
// standing for base[0] to base[N-1].
class UnitLine : public Line {
public:
    // Far above any real board, low enough that a mistyped count cannot
    // exhaust memory.
    static constexpr std::uint32_t max_array_count = 65536;

    UnitLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path);

    // Splits an array name base[digits] (base of letters, digits, "_", "(",
    // ")" and ","); false for any other text. The writer groups instances by
    // the same rule.
    static bool split_array_name(const std::string& name, std::string& base, std::string& digits);

    std::string type;
    std::vector<std::string> names;

private:
    void _append_names(const std::string& token);
};
