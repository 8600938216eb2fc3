#pragma once

#include "SimLog.h"

// A log sink that formats every line, as the programs' sinks do, and keeps
// none: the lines a run logs are made but nobody reads them.
class FormattingLog : public SimLog {
public:
    void log(LogLevel, const char* format, va_list args) override TAVRION_PRINTF(3, 0)
    {
        format_message_v(format, args);
    }
    void clear() override {}
};
