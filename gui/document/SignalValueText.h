#pragma once

#include "Circuit/Port.h"

#include <QString>

#include <string>

class ValueHistory;

// A typed signal value in the form the GUI's tables store and check it:
// blanks dropped, the levels u, z and x kept in the case they were typed in
// (upper-case U, Z and X stand for four levels, as a hexadecimal digit does),
// every other character upper-cased.
QString canonical_signal_text(const QString& text);

// The canonical text of a signal value as the GUI's tables show and store it:
// level letters upper-cased (u, z and x keep the case they were typed in),
// hexadecimal digits expanded, blanks dropped, fitted to `width` bits (0 keeps
// the text's own length), optionally written back in hexadecimal, and long
// runs of lower-case levels grouped by four for reading. Any text gives a text.
QString format_signal_value(const QString& text, unsigned width, bool hex);

// Whether a canonical text is a value the signal can take: levels (X only
// for an output or inout `mode`) no wider than the signal, or hexadecimal
// digits whose number fits it. A number beyond 64 bits is refused whatever
// the width, rather than read.
bool signal_accepts_text(const ValueHistory& signal, const std::string& text, PortDirection mode);
