/*
 * Prints trace lines indented by the scopes open on the calling thread. The constructors raise the
 * depth and the destructor lowers it; headings and messages both go through _write_line, which
 * reads that depth. The switch holds back printing only, so the depth stays right when tracing is
 * turned on or off inside a scope.
 */
#include "TLog.h"

thread_local int TLog::s_depth = -1;
std::atomic<bool> TLog::s_enabled{true};
std::atomic<std::FILE*> TLog::s_output{nullptr};

TLog::TLog()
{
    ++s_depth;
}

TLog::TLog(const char* format, ...)
{
    // Raised before the early return, because the destructor lowers the depth whether or not a
    // heading was printed.
    ++s_depth;
    if (!format || !is_enabled())
        return;
    va_list args;
    va_start(args, format);
    _write_line(format, args);
    va_end(args);
}

TLog::~TLog()
{
    --s_depth;
}

void TLog::log_message(const char* format, ...)
{
    if (!is_enabled())
        return;
    va_list args;
    va_start(args, format);
    _write_line(format, args);
    va_end(args);
}

void TLog::enable()
{
    s_enabled.store(true, std::memory_order_relaxed);
}

void TLog::disable()
{
    s_enabled.store(false, std::memory_order_relaxed);
}

bool TLog::is_enabled()
{
    return s_enabled.load(std::memory_order_relaxed);
}

int TLog::depth()
{
    return s_depth;
}

void TLog::set_indent(const std::string& unit)
{
    _indent() = unit;
}

void TLog::set_output(std::FILE* stream)
{
    s_output.store(stream, std::memory_order_release);
}

std::FILE* TLog::output()
{
    std::FILE* stream = s_output.load(std::memory_order_acquire);
    return stream ? stream : stdout;
}

std::string& TLog::_indent()
{
    // A function-local object, so that scopes opened during static
    // initialisation find it constructed.
    static std::string unit = "   ";
    return unit;
}

void TLog::_write_line(const char* format, va_list args)
{
    std::string line;
    // The outermost scope has depth 0 and so no indent; neither have lines printed at -1, outside
    // any scope.
    for (int i = 0; i < s_depth; ++i)
        line += _indent();
    line += format_message_v(format, args);
    line += '\n';
    std::FILE* stream = output();
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}
