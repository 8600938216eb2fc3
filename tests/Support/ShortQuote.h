#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Why a message does not quote a long text by its start while still saying
// why, or nothing when it does: the reason is in it, so is the text's start,
// and the whole is short enough for a box or a terminal line.
inline std::string short_quote_fault(const std::string& message, std::string_view reason, std::string_view long_text)
{
    constexpr std::size_t short_message = 300;
    // Appended piece by piece: GCC 12 takes a text added before a string
    // for an overlapping copy at full optimisation and warns (-Wrestrict).
    std::string shown = "'";
    shown.append(message, 0, short_message);
    shown += message.size() > short_message ? "...'" : "'";
    if (message.find(reason) == std::string::npos)
        return shown + " does not say '" + std::string(reason) + "'";
    if (message.find(long_text.substr(0, 20)) == std::string::npos)
        return shown + " does not quote the start of the text";
    if (message.size() >= short_message)
        return shown + " is " + std::to_string(message.size()) + " bytes long";
    return {};
}
