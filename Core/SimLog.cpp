/*
 * Turns variadic arguments into a va_list for the implementation's log.
 */
#include "SimLog.h"

void SimLog::log_message(LogLevel level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log(level, format, args);
    va_end(args);
}
