#pragma once

#include "Error.h"

#include <functional>
#include <string>

// The one road for the library's raw diagnostics: lines that report a fault in
// a circuit or the library itself outside any component's log sink (a net
// with one port, a port set with no simulator, an expression read before it
// was built). The console leaves them on standard error; the desktop program
// points them at its log window. Any thread may write; the sink is called on
// the writing thread, so a sink that touches widgets must queue.
using DiagnosticSink = std::function<void(const std::string& text)>;

// Replaces where diagnostics go; an empty sink restores standard error.
// Any thread.
void set_diagnostic_sink(DiagnosticSink sink);

// Formats like every message for the user (format_user_message) and hands
// the text, line break included, to the sink. Any thread.
void write_diagnostic(const char* format, ...) TAVRION_PRINTF(1, 2);
