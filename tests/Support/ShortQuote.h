#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The end of a long text that a message keeps in sight: a name's or a
// value's start, a file path's end, where the file's name is.
enum class KeptEnd { start, end };

// Why a message does not quote a long text short while still saying why, or
// nothing when it does: the reason is in it, so is the kept end of the text,
// and the whole is short enough for a box or a terminal line.
inline std::string short_quote_fault(const std::string& message, std::string_view reason, std::string_view long_text,
                                     KeptEnd kept = KeptEnd::start)
{
    constexpr std::size_t short_message = 300;
    constexpr std::size_t kept_length = 20;
    // Appended piece by piece: GCC 12 takes a text added before a string
    // for an overlapping copy at full optimisation and warns (-Wrestrict).
    std::string shown = "'";
    shown.append(message, 0, short_message);
    shown += message.size() > short_message ? "...'" : "'";
    if (message.find(reason) == std::string::npos)
        return shown + " does not say '" + std::string(reason) + "'";
    const std::size_t length = std::min(kept_length, long_text.size());
    if (kept == KeptEnd::start && message.find(long_text.substr(0, length)) == std::string::npos)
        return shown + " does not quote the start of the text";
    if (kept == KeptEnd::end && message.find(long_text.substr(long_text.size() - length)) == std::string::npos)
        return shown + " does not quote the end of the text";
    if (message.size() >= short_message)
        return shown + " is " + std::to_string(message.size()) + " bytes long";
    return {};
}
