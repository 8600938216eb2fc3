#pragma once

#include "Error.h"

#include <cstdint>
#include <map>
#include <string>

// Measures how long a scope takes and traces it. Timers nest strictly (stack
// objects only); laps accumulated under a label are summed process-wide and
// reported when the outermost timer ends. Used on one thread at a time.
class ScopedTimer {
public:
    // An empty name makes a silent timer that only takes part in the nesting.
    explicit ScopedTimer(std::string name);
    ~ScopedTimer();

    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    void lap(const std::string& label, bool accumulate);

    static void report_statistics();

    static int s_depth;
    static std::map<std::string, std::int64_t> s_totals;
    static std::map<std::string, int> s_calls;

private:
    struct Stamp {
        std::int64_t seconds = 0;
        std::int64_t microseconds = 0;
    };

    static Stamp _now();
    static std::int64_t _elapsed(const Stamp& from, const Stamp& to);
    static void _accumulate(const std::string& label, std::int64_t nanoseconds);
    static void _clear_statistics();
    static void _print_indent();

    std::string _name;
    Stamp _start;
    Stamp _last_lap;
};

// Prints on the trace stream (standard output unless a test replaced it), so
// a timer's marks stay in front of its trace lines.
void print_stdout(const char* format, ...) TAVRION_PRINTF(1, 2);
