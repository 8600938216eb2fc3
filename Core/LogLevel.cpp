/*
 * Turns a level into a string literal, which callers never free.
 */
#include "LogLevel.h"

const char* log_level_word(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warning:
        return "WARNING";
    default:
        return "ERROR";
    }
}
