#pragma once

#include "Error.h"

#include <atomic>
#include <cstdarg>
#include <string>

// Developer traces: a scope object that prints indented lines to standard
// output. Each scope opened inside another indents its heading and its lines
// one unit further; a scope opened without a heading only indents what
// follows. Scopes live on the stack and must be strictly nested.
//
// The nesting depth belongs to each thread, so the GUI thread and the
// simulation worker may trace at the same time without corrupting each
// other's indentation. The on/off switch is shared and atomic. The indent
// unit is meant to be set once at start-up, before any thread traces.
class TLog {
public:
    // Opens a scope that prints nothing itself.
    TLog();
    // Opens a scope and, when tracing is on, prints the heading at its depth.
    explicit TLog(const char* format, ...) TAVRION_PRINTF(2, 3);
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;
    virtual ~TLog();

    // Prints one line at the current depth when tracing is on.
    virtual void log_message(const char* format, ...) TAVRION_PRINTF(2, 3);

    static void enable();
    static void disable();
    static bool is_enabled();
    // The depth of the innermost open scope of this thread; -1 when none is open.
    static int depth();
    static void set_indent(const std::string& unit);

private:
    // Builds the whole line first and writes it with one call, so lines from
    // two threads never interleave within a line. The text is cut at 2047
    // characters like every other formatted message.
    static void _write_line(const char* format, va_list args) TAVRION_PRINTF(1, 0);
    static std::string& _indent();

    static thread_local int s_depth;
    static std::atomic<bool> s_enabled;
};
