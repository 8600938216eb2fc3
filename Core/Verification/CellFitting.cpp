/*
 * Fits cell texts to a port width by expanding hex and cutting at the front, and pads only input
 * texts, so a short expected text keeps its length.
 */
#include "CellFitting.h"

#include "Support/HexText.h"
#include "LogicLevel.h"
#include "Support/TextUtils.h"

#include <algorithm>

namespace {

// An empty text counts as defined, so it is padded with L.
bool is_defined_text(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        switch (LogicLevel::lower(c)) {
        case LogicLevel::undefined:
        case LogicLevel::high_impedance:
        case LogicLevel::indeterminate:
        case LogicLevel::pull_up:
        case LogicLevel::pull_down:
            return true;
        default:
            return false;
        }
    });
}

void keep_last(std::string& text, int width)
{
    if (text.size() > static_cast<std::size_t>(width))
        text.erase(0, text.size() - static_cast<std::size_t>(width));
}

} // namespace

std::string fit_input_text(std::string text, int width)
{
    trim(text);
    if (contains_hex_digits(text))
        text = hex_to_binary(text);
    // Cut before the fill is chosen, so a dropped level has no say in it: zHL at width 2 is HL.
    keep_last(text, width);
    if (text.size() < static_cast<std::size_t>(width)) {
        const char fill = is_defined_text(text) ? LogicLevel::low : 'U';
        // At width 3, H becomes LLH and Z becomes UUZ.
        text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
    }
    return text;
}

std::string fit_expected_text(const std::string& text, int width)
{
    std::string fitted = hex_to_binary(text);
    keep_last(fitted, width);
    return fitted;
}
