/*
 * Formats marker distances, bus values and signal names as label text, keeping no state between
 * calls. A defined bus value is padded and converted whole; any other is cut into groups of four
 * levels, each converted or reduced to one letter.
 */
#include "simulation/TraceTexts.h"

#include "LogicLevel.h"
#include "Support/HexText.h"
#include "Support/TextUtils.h"
#include "Value.h"

#include <string_view>

namespace {

bool holds(std::string_view levels, char level)
{
    for (const char c : levels)
        if (LogicLevel::same(c, level))
            return true;
    return false;
}

bool is_binary(std::string_view levels)
{
    for (const char c : levels)
        if (!LogicLevel::is_strong(c))
            return false;
    return true;
}

// A group of an undefined bus, by the level that spoils it most.
std::string group_text(std::string_view levels)
{
    if (is_binary(levels))
        return binary_to_hex(levels);
    // The order is the ranking: the first level found anywhere in the group wins, so undefined
    // hides high impedance.
    for (const char level : {LogicLevel::undefined, LogicLevel::high_impedance, LogicLevel::pull_up,
                             LogicLevel::pull_down, LogicLevel::indeterminate})
        if (holds(levels, level))
            return std::string(1, LogicLevel::upper(level));
    return "?";
}

} // namespace

std::string frequency_text(std::int64_t distance_ns)
{
    if (distance_ns == 0)
        return {};
    // The sign is dropped, so marker order does not matter. The limits below are strict: 1000 ns
    // gives "1000.000 kHz", not "1.000 MHz".
    const float f = static_cast<float>(1e9 / double(distance_ns < 0 ? -distance_ns : distance_ns));
    const double shown = f;
    if (f > 1e9f)
        return format_string("%5.3f GHz", shown / 1e9);
    if (f > 1e6f)
        return format_string("%5.3f MHz", shown / 1e6);
    if (f > 1000.0f)
        return format_string("%5.3f kHz", shown / 1000);
    return format_string("%5.3f Hz", shown);
}

std::string bus_value_text(const Value& value)
{
    const std::string_view levels(value.c_str(), static_cast<std::size_t>(value.width()));
    if (value.is_defined()) {
        const std::size_t digits = (levels.size() + 3) / 4;
        // Pads at the most significant end: HLHLHL needs 2 digits, so 8 - 6 = 2 levels go in
        // front, giving LLHLHLHL.
        std::string padded(digits * 4 - levels.size(), 'L');
        padded += levels;
        return binary_to_hex(padded);
    }
    std::string text;
    for (std::size_t at = 0; at < levels.size(); at += 4)
        text += group_text(levels.substr(at, 4));
    return text;
}

SignalNameParts split_signal_name(const std::string& name)
{
    SignalNameParts parts;
    // A "." wins over any "::", and the separator stays with the scope: "a::b._rst" splits into
    // "a::b." and "_rst".
    std::size_t cut = name.rfind('.');
    if (cut != std::string::npos) {
        cut += 1;
    } else {
        cut = name.rfind("::");
        cut = cut == std::string::npos ? 0 : cut + 2;
    }
    parts.scope = name.substr(0, cut);
    parts.last = name.substr(cut);
    if (parts.last.starts_with('_')) {
        parts.last.erase(0, 1);
        parts.overlined = true;
    } else if (parts.last.starts_with("#_")) {
        // Only the underscore goes: "#_rst" becomes "#rst".
        parts.last.erase(1, 1);
        parts.overlined = true;
    }
    return parts;
}
