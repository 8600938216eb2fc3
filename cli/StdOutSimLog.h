#pragma once

#include "SimLog.h"

#include <cstddef>
#include <cstdio>

// The console's log sink: every line goes straight to the terminal in ANSI
// colours, errors on standard error and everything else on standard output
// (tests hand it other streams). The console runs one thread, so no locking
// is needed.
class StdOutSimLog : public SimLog {
public:
    // The console cuts its lines shorter than the library cuts messages; the
    // terminal output has always been cut there.
    static constexpr std::size_t max_line_length = 1023;

    explicit StdOutSimLog(std::FILE* out = stdout, std::FILE* err = stderr) : _out(out), _err(err) {}

    void log(LogLevel level, const char* format, va_list args) override TAVRION_PRINTF(3, 0);
    void clear() override {}

private:
    // Formats one message (cut at `max_line_length`) and prints it as one
    // coloured line.
    void print_log_line(LogLevel level, const char* format, va_list args) TAVRION_PRINTF(3, 0);

    std::FILE* _out;
    std::FILE* _err;
};
