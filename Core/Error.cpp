/*
 * Turns printf-style arguments into bounded message texts and builds the exceptions that carry
 * them. All formatting ends in format_message_v; the user variants then make the result visible
 * and limit its length once more. The variadic functions only collect their arguments and pass
 * them on.
 */
#include "Error.h"

#include "Support/CLocaleScope.h"
#include "Support/TextUtils.h"

#include <cstdarg>
#include <cstdio>

std::string format_message_v(const char* format, va_list args)
{
    // Messages quote numbers from files; they must read the same in any locale.
    CLocaleScope c_locale;
    char buffer[Error::max_message_length + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // A negative result is a formatting failure and gives an empty text.
    if (n < 0)
        return {};
    std::string text(buffer);
    // The result is the length the whole text would have had: at 3000 the buffer holds the first
    // 2047 bytes, which may end inside a character.
    if (static_cast<std::size_t>(n) > Error::max_message_length)
        text.resize(complete_utf8_length(text));
    return text;
}

std::string format_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_message_v(format, args);
    va_end(args);
    return text;
}

std::string format_user_message_v(const char* format, va_list args)
{
    // Making bytes visible can lengthen the text past the limit, hence the second cut.
    std::string text = visible_message(format_message_v(format, args));
    cut_at_character(text, Error::max_message_length);
    return text;
}

std::string format_user_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_user_message_v(format, args);
    va_end(args);
    return text;
}

Error::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    message = format_user_message_v(format, args);
    va_end(args);
}

ErrorWithPos::ErrorWithPos(int line_, int column_, const char* format, ...)
    : Error(NoMessage{}), line(line_), column(column_)
{
    va_list args;
    va_start(args, format);
    text = format_user_message_v(format, args);
    va_end(args);
}

PortNotFound::PortNotFound(const std::string& name)
    : Error("Cannot find the port: '%s'", name.c_str()), port_name(name)
{
}

PortDeleted::PortDeleted() : Error("Port is deleted") {}
