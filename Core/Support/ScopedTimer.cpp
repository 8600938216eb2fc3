/*
 * Traces the duration of nested scopes, indented by a shared depth counter. Each constructor
 * raises the depth and each destructor lowers it; the outermost timer clears the shared totals
 * when it starts and reports them when it ends. Laps feed those totals only on request.
 */
#include "Support/ScopedTimer.h"

#include "TLog.h"
#include "Support/TimeUtils.h"

#include <cstdarg>
#include <cstdio>
#include <sys/time.h>

// -1 means no timer is alive, so the outermost runs at depth 0 and prints without indent.
int ScopedTimer::s_depth = -1;
std::map<std::string, std::int64_t> ScopedTimer::s_totals;
std::map<std::string, int> ScopedTimer::s_calls;

namespace {
const char* const indent_unit = "|  ";
}

void print_stdout(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = format_message_v(format, args);
    va_end(args);
    std::FILE* stream = TLog::output();
    std::fwrite(text.data(), 1, text.size(), stream);
}

ScopedTimer::ScopedTimer(std::string name) : _name(std::move(name))
{
    if (s_depth == -1)
        _clear_statistics();
    ++s_depth;
    if (!_name.empty()) {
        _print_indent();
        TLog("%s: start", _name.c_str());
    }
    // Taken after the start line is printed, so that output is not measured.
    _start = _now();
    _last_lap = _start;
}

ScopedTimer::~ScopedTimer()
{
    // Runs before the depth drops, so the end line has the same indent as the start line.
    if (!_name.empty())
        lap("end", false);
    --s_depth;
    if (s_depth == -1)
        report_statistics();
}

void ScopedTimer::lap(const std::string& label, bool accumulate)
{
    // Read once before printing: both durations share one end point, and the time spent on this
    // trace line falls into the next lap.
    const Stamp now = _now();
    const std::int64_t since_last = _elapsed(_last_lap, now);
    const std::int64_t since_start = _elapsed(_start, now);
    _last_lap = now;
    _print_indent();
    TLog("%s:%s: %s (%s)", _name.c_str(), label.c_str(), format_time(since_last, 1).c_str(),
         format_time(since_start, 1).c_str());
    if (accumulate)
        _accumulate(label, since_last);
}

void ScopedTimer::report_statistics()
{
    if (s_totals.empty())
        return;
    TLog heading("====== Accumulated statistics ====");
    for (const auto& [label, total] : s_totals) {
        // _accumulate raises both maps together, so a label it added has at least one call to
        // divide by.
        const int calls = s_calls[label];
        heading.log_message("%s: tot= %s, calls=%d, avg=%s", label.c_str(), format_time(total, 0).c_str(), calls,
                            format_time(total / calls, 0).c_str());
    }
}

ScopedTimer::Stamp ScopedTimer::_now()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {tv.tv_sec, tv.tv_usec};
}

std::int64_t ScopedTimer::_elapsed(const Stamp& from, const Stamp& to)
{
    // A negative microsecond part evens out: from 1 s 900000 us to 2 s 100000 us is 1000000000 -
    // 800000000 = 200000000 ns.
    return (to.seconds - from.seconds) * 1000000000 + (to.microseconds - from.microseconds) * 1000;
}

void ScopedTimer::_accumulate(const std::string& label, std::int64_t nanoseconds)
{
    s_totals[label] += nanoseconds;
    s_calls[label] += 1;
}

void ScopedTimer::_clear_statistics()
{
    s_totals.clear();
    s_calls.clear();
}

void ScopedTimer::_print_indent()
{
    std::string indent;
    for (int i = 0; i < s_depth; ++i)
        indent += indent_unit;
    print_stdout("%s", indent.c_str());
}
