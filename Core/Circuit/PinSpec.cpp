/*
 * Turns a pin spec into a list of net bits indexed by port bit, then builds the reverse table from
 * net bit to port bit. Both constructors fill the list first and index it last, because lookups by
 * net bit read that table. With an empty text the list stays empty, and map_bit and index_of
 * return their argument unchanged.
 */
#include "Circuit/PinSpec.h"

#include "Error.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// A bit number written with decimal digits only, within 0 to max_bit_number;
// larger numbers are refused digit by digit, so no text can overflow.
std::optional<int> read_bit_number(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (!is_decimal_digit(c))
            return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > PinSpec::max_bit_number)
            return std::nullopt;
    }
    return number;
}

}

PinSpec::PinSpec(const std::string& text)
    : _text(text)
{
    if (!_text.empty())
        _parse();
    _index_bits();
}

PinSpec::PinSpec(int high, int low)
    : _text(format_string("%d:%d", high, low))
{
    if (low < 0 || high < 0 || low > max_bit_number || high > max_bit_number)
        _refuse();
    // Going up from low already gives port bit order, so nothing is reversed here: 7 and 4 give 4,
    // 5, 6, 7.
    _append_range(low, high);
    _index_bits();
}

void PinSpec::_refuse() const
{
    throw Error("Invalid pin spec expression: '%s'.", _text.c_str());
}

void PinSpec::_append_range(int from, int to)
{
    const int step = from <= to ? 1 : -1;
    // The test comes after the push, so both ends are included and equal ends give one bit.
    for (int bit = from;; bit += step) {
        _bits.push_back(bit);
        if (bit == to)
            break;
    }
}

void PinSpec::_parse()
{
    for (const std::string& item : split(_text, ';')) {
        const std::size_t colon = item.find(':');
        const std::string_view view(item);
        // Without a colon, substr takes the whole item, so this reads a lone bit as well as the
        // first end of a range.
        const std::optional<int> first = read_bit_number(view.substr(0, colon));
        if (!first)
            _refuse();
        if (colon == std::string::npos) {
            _bits.push_back(*first);
            continue;
        }
        const std::optional<int> second = read_bit_number(view.substr(colon + 1));
        if (!second)
            _refuse();
        _append_range(*first, *second);
    }
    // The text runs from the port's most significant bit down.
    std::reverse(_bits.begin(), _bits.end());
}

void PinSpec::_index_bits()
{
    _position_of_bit.assign(static_cast<std::size_t>(max_bit()) + 1, -1);
    // Running downwards lets the lowest port bit win when a net bit is listed twice: "3;3" ends
    // with position 0 for net bit 3.
    for (int i = size() - 1; i >= 0; --i)
        _position_of_bit[static_cast<std::size_t>(_bits[static_cast<std::size_t>(i)])] = i;
}

int PinSpec::max_bit() const
{
    return _bits.empty() ? 0 : *std::max_element(_bits.begin(), _bits.end());
}

int PinSpec::map_bit(int i) const
{
    if (_text.empty())
        return i;
    if (i < 0 || i >= size())
        throw Error("Port bit %d is outside the pin spec '%s'.", i, _text.c_str());
    return _bits[static_cast<std::size_t>(i)];
}

bool PinSpec::contains_bit(int b) const
{
    if (b < 0)
        return false;
    if (_text.empty())
        return true;
    return static_cast<std::size_t>(b) < _position_of_bit.size() && _position_of_bit[static_cast<std::size_t>(b)] >= 0;
}

int PinSpec::index_of(int b) const
{
    if (_text.empty())
        return b;
    if (!contains_bit(b))
        throw Error("Cannot find bit %d in PinSpec.", b);
    return _position_of_bit[static_cast<std::size_t>(b)];
}
