#include "DiagnosticOutput.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& sink_mutex()
{
    static std::mutex mutex;
    return mutex;
}

DiagnosticSink& current_sink()
{
    static DiagnosticSink sink;
    return sink;
}

} // namespace

void set_diagnostic_sink(DiagnosticSink sink)
{
    std::lock_guard lock(sink_mutex());
    current_sink() = std::move(sink);
}

void write_diagnostic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_user_message_v(format, args);
    va_end(args);
    // Held while the sink runs, so a sink being replaced is never called
    // after its owner has gone.
    std::lock_guard lock(sink_mutex());
    if (current_sink()) {
        current_sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}
