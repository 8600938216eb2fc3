#pragma once

#include <QString>

// The canonical text of a signal value as the GUI's tables show and store it:
// level letters upper-cased (u, z and x keep the case they were typed in),
// hexadecimal digits expanded, blanks dropped, fitted to `width` bits (0 keeps
// the text's own length), optionally written back in hexadecimal, and long
// runs of lower-case levels grouped by four for reading. Any text gives a text.
QString format_signal_value(const QString& text, unsigned width, bool hex);
