#pragma once

#include "Error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

// Developer traces: a scope object that prints indented lines to the trace
// stream, standard output unless replaced. Each scope opened inside another
// indents its heading and its lines one unit further; a scope opened without
// a heading only indents what follows. Scopes live on the stack and must be
// strictly nested.
//
// The nesting depth belongs to each thread, so the GUI thread and the
// simulation worker may trace at the same time without corrupting each
// other's indentation. The on/off switch and the stream are shared and
// atomic; each line goes out in one write, so lines of two threads never mix
// within a line. The indent unit is meant to be set once at start-up, before
// any thread traces.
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

    // Points the traces at another stream; null restores standard output.
    // The caller keeps the stream open while it is set and swaps it only
    // when no other thread is tracing (start-up, a test). Any thread.
    static void set_output(std::FILE* stream);
    // The stream traces go to now. Any thread.
    static std::FILE* output();

private:
    // Builds the whole line first and writes it with one call. The text is
    // cut like every other formatted message (`format_message_v`).
    static void _write_line(const char* format, va_list args) TAVRION_PRINTF(1, 0);
    static std::string& _indent();

    static thread_local int s_depth;
    static std::atomic<bool> s_enabled;
    static std::atomic<std::FILE*> s_output;
};
