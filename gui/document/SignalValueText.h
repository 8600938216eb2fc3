#pragma once

#include "Circuit/Port.h"

#include <QString>

#include <string>

class ValueHistory;

// A typed signal value in the form the GUI's tables store and check it:
// blanks dropped, the levels u, z, x, p and n kept in the case they were
// typed in (upper-case U, Z, X, P and N stand for four levels, as a
// hexadecimal digit does), every other character upper-cased.
QString canonical_signal_text(const QString& text);

// The canonical text of a signal value as the GUI's tables show and store it:
// level letters upper-cased (u, z, x, p and n keep the case they were typed in),
// hexadecimal digits expanded, blanks dropped, fitted to `width` bits (0 keeps
// the text's own length), optionally written back in hexadecimal, and long
// runs of lower-case levels grouped by four for reading. Any text gives a text.
QString format_signal_value(const QString& text, unsigned width, bool hex);

// The levels of one bit that a typed value may hold: L, H, u and z always;
// x where the value is observed (an expected output, an inout); p and n,
// a pull up or down, where a static port holds the signal.
struct TypedLevels {
    bool indeterminate = false;
    bool pulls = false;

    // For the cells of a signal of this direction: a static port's or a
    // vector's.
    static TypedLevels of_static_port(PortDirection direction);
    static TypedLevels of_vector_cell(PortDirection direction);
    // The lower-case letters of the levels.
    std::string letters() const;
};

// Whether a canonical text is a value the signal can take: `levels` no wider
// than the signal, or hexadecimal digits whose number fits it. A number
// beyond 64 bits is refused whatever the width, rather than read.
bool signal_accepts_text(const ValueHistory& signal, const std::string& text, TypedLevels levels);
