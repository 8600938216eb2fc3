#pragma once

#include <string>
#include <string_view>

// The compact text form of multi-bit values: one hexadecimal digit (or one
// upper-case level letter) stands for four levels.
class HexDigitLevels {
public:
    static constexpr int entry_count = 27;

    // The four levels of a key, most significant first, or nullptr for a
    // character that is not a key.
    constexpr const char* find(char c) const
    {
        if (c >= '0' && c <= '9')
            return _digit_patterns[c - '0'];
        if (c >= 'A' && c <= 'F')
            return _digit_patterns[c - 'A' + 10];
        if (c >= 'a' && c <= 'f')
            return _digit_patterns[c - 'a' + 10];
        switch (c) {
        case 'U': return "uuuu";
        case 'P': return "pppp";
        case 'N': return "nnnn";
        case 'Z': return "zzzz";
        case 'X': return "xxxx";
        default: return nullptr;
        }
    }

private:
    static constexpr const char* _digit_patterns[16] = {
        "LLLL", "LLLH", "LLHL", "LLHH", "LHLL", "LHLH", "LHHL", "LHHH",
        "HLLL", "HLLH", "HLHL", "HLHH", "HHLL", "HHLH", "HHHL", "HHHH",
    };
};

// Constant-initialised, so it is complete before any other static initialiser runs.
inline constexpr HexDigitLevels hex_digit_levels{};

// Replaces every key of hex_digit_levels by its four levels; other characters stay.
std::string hex_to_binary(std::string_view text);

// Writes a level text in hexadecimal where groups of four allow it; blanks are dropped.
std::string binary_to_hex(std::string_view text);
