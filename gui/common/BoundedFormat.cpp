#include "BoundedFormat.h"

#include "Support/CLocaleScope.h"

#include <cstdio>
#include <string>

namespace {

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many bytes the character that starts with `lead` takes; 1 for a byte
// that cannot start one, which the decoder then marks on its own.
std::size_t sequence_length(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0 && byte <= 0xF7)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

// Length of `bytes` without a character that the cut left incomplete.
std::size_t complete_prefix_length(const char* bytes, std::size_t length)
{
    std::size_t start = length;
    while (start > 0 && length - start < 3 && is_continuation_byte(bytes[start - 1]))
        --start;
    if (start == 0)
        return length;
    const std::size_t lead = start - 1;
    return lead + sequence_length(bytes[lead]) > length ? lead : length;
}

} // namespace

bool format_bounded_utf8(QString& text, std::size_t capacity, const char* format, va_list args)
{
    text.clear();
    std::string buffer(capacity, '\0');
    int written;
    {
        CLocaleScope c_locale;
        written = std::vsnprintf(buffer.data(), capacity, format, args);
    }
    if (written < 0)
        return false;
    std::size_t length = static_cast<std::size_t>(written);
    if (length >= capacity) {
        length = capacity - 1;
        length = complete_prefix_length(buffer.data(), length);
    }
    text = QString::fromUtf8(buffer.data(), static_cast<int>(length));
    return true;
}
