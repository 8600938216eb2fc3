/*
 * Formats into a byte buffer of fixed size under the C locale, then decodes the result to a
 * QString. Both public functions share format_bounded(); the message variant also makes the bytes
 * visible and cuts them again.
 */
#include "BoundedFormat.h"

#include "Support/CLocaleScope.h"
#include "Support/TextUtils.h"

#include <cstdio>
#include <string>

namespace {

// Formats into at most capacity - 1 bytes, without a character that the cut
// left incomplete. False on a formatting failure.
bool format_bounded(std::string& bytes, std::size_t capacity, const char* format, va_list args)
{
    bytes.assign(capacity, '\0');
    int written;
    {
        CLocaleScope c_locale;
        written = std::vsnprintf(bytes.data(), capacity, format, args);
    }
    if (written < 0) {
        bytes.clear();
        return false;
    }
    // vsnprintf returns the full length without the terminator: with capacity 8, a result of 7
    // fits, while 8 has already lost its last byte.
    if (static_cast<std::size_t>(written) >= capacity)
        bytes.resize(complete_utf8_length(std::string_view(bytes.data(), capacity - 1)));
    else
        bytes.resize(static_cast<std::size_t>(written));
    return true;
}

} // namespace

bool format_bounded_utf8(QString& text, std::size_t capacity, const char* format, va_list args)
{
    std::string bytes;
    const bool formatted = format_bounded(bytes, capacity, format, args);
    text = QString::fromStdString(bytes);
    return formatted;
}

bool format_bounded_message(QString& text, std::size_t capacity, const char* format, va_list args)
{
    std::string bytes;
    const bool formatted = format_bounded(bytes, capacity, format, args);
    bytes = visible_message(bytes);
    // Spelling out control bytes can lengthen the text, so the limit is applied a second time.
    cut_at_character(bytes, capacity - 1);
    text = QString::fromStdString(bytes);
    return formatted;
}
