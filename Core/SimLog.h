#pragma once

#include "Error.h"
#include "LogLevel.h"

#include <atomic>
#include <cstdarg>

// Where components report what happens during a simulation. The root circuit
// holds one; the console prints the lines, the GUI shows them in a window.
//
// `log` may be called on the simulation worker thread as well as on the GUI
// thread, so an implementation brings its own thread handling. The enabled
// flag is atomic for the same reason: the GUI may switch it while the worker
// logs. It is advisory: `log_message` does not test it, each implementation
// drops the message in `log` when it is off.
class SimLog {
public:
    SimLog() = default;
    SimLog(const SimLog&) = delete;
    SimLog& operator=(const SimLog&) = delete;
    virtual ~SimLog() = default;

    // Formats with `format_message_v` (cut at `Error::max_message_length`
    // characters; a sink may cut shorter still), then delivers the text with
    // its level.
    virtual void log(LogLevel level, const char* format, va_list args) TAVRION_PRINTF(3, 0) = 0; // any thread
    // Forgets the messages shown so far.
    virtual void clear() = 0; // any thread

    void log_message(LogLevel level, const char* format, ...) TAVRION_PRINTF(3, 4); // any thread

    void set_enabled(bool on) { _enabled.store(on, std::memory_order_relaxed); } // any thread
    bool enabled() const { return _enabled.load(std::memory_order_relaxed); } // any thread

private:
    std::atomic<bool> _enabled{true};
};
