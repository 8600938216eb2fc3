#pragma once

#include "SimLog.h"

// The console's log sink: every line goes straight to the terminal in ANSI
// colours, errors on standard error and everything else on standard output.
// The console runs one thread, so no locking is needed.
class StdOutSimLog : public SimLog {
public:
    void log(LogLevel level, const char* format, va_list args) override TAVRION_PRINTF(3, 0);
    void clear() override {}
};

// Formats one message (cut at 1023 characters) and prints it as one coloured line.
void print_log_line(LogLevel level, const char* format, va_list args) TAVRION_PRINTF(2, 0);
