/*
 * Writes each message as one coloured terminal line while the log is enabled, errors to one stream
 * and other levels to another.
 */
#include "StdOutSimLog.h"

#include "Support/TextUtils.h"

#include <iterator>
#include <string>

void StdOutSimLog::log(LogLevel level, const char* format, va_list args)
{
    if (enabled())
        print_log_line(level, format, args);
}

void StdOutSimLog::print_log_line(LogLevel level, const char* format, va_list args)
{
    static constexpr int level_colours[] = {30, 35, 31};
    static constexpr int other_colour = 34;

    std::string text = format_message_v(format, args);
    // Cutting before the colour codes are added keeps the closing reset whole.
    cut_at_character(text, max_line_length);
    const int n = static_cast<int>(level);
    // A level outside the table gets other_colour instead of a read out of bounds.
    const bool known = n >= 0 && n < static_cast<int>(std::size(level_colours));
    const int bold = (level == LogLevel::Warning || level == LogLevel::Error) ? 1 : 0;
    const int colour = known ? level_colours[n] : other_colour;
    std::FILE* stream = level == LogLevel::Error ? _err : _out;
    std::fprintf(stream, "\033[%d;%dm%s\033[0m\n", bold, colour, text.c_str());
}
