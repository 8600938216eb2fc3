#pragma once

#include <QColor>

class Value;

// The colour of every drawn signal value, so that one level has one colour on
// stubs, ports, wires and traces alike. Classes 0 to 7 are the levels and
// buses (see value_colour), 8 to 11 the wire painter's states; any other class
// is grey.
QColor value_colour_by_index(unsigned index);

// One bit by its level; a wider value (or one without bits) by the worst level
// it holds: z before u before x, a fully defined bus orange.
QColor value_colour(const Value& value);
