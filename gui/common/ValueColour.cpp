/*
 * Turns a signal value into a colour in two steps: its levels pick a class number, a lone bit by
 * its own level and anything else by a search of its text, and the number indexes one fixed table.
 */
#include "common/ValueColour.h"

#include "Value.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<QRgb, 12> palette = {
    0x90EE90, // H
    0xFFB6C1, // L
    0x70CE70, // p
    0xDE96A1, // n
    0xD3D3D3, // u
    0xFFFF00, // z
    0xADD8E6, // x
    0xFFA500, // defined bus
    0xFF00FF, 0xFF0000, 0x50A0FF, 0xADD8E6, // wire painter states
};

constexpr unsigned bus_class = 7;

unsigned one_bit_class(char level)
{
    switch (LogicLevel::lower(level)) {
    case 'h': return 0;
    case 'l': return 1;
    case 'u': return 4;
    case 'z': return 5;
    case 'x': return 6;
    case 'p': return 2;
    case 'n': return 3;
    default: return bus_class;
    }
}

bool holds_level(std::string_view levels, char level)
{
    for (char c : levels)
        if (LogicLevel::same(c, level))
            return true;
    return false;
}

unsigned bus_colour_class(std::string_view levels)
{
    if (holds_level(levels, LogicLevel::high_impedance))
        return 5;
    if (holds_level(levels, LogicLevel::undefined))
        return 4;
    if (holds_level(levels, LogicLevel::indeterminate))
        return 6;
    return bus_class;
}

}

QColor value_colour_by_index(unsigned index)
{
    return QColor(index < palette.size() ? palette[index] : QRgb(0x808080));
}

QColor value_colour(const Value& value)
{
    const std::string_view levels(value.c_str(), static_cast<std::size_t>(value.width()));
    unsigned index = levels.size() == 1 ? one_bit_class(levels[0]) : bus_class;
    // Class 7 also means not settled yet: a wider value, an empty one or a bit of an unlisted
    // level goes on to the search, which gives 7 back when it finds none of its three levels. So
    // "hz" starts as 7 and ends as 5.
    if (index == bus_class)
        index = bus_colour_class(levels);
    return value_colour_by_index(index);
}
