#pragma once

#include "Value.h"

#include <ostream>

// Lets test failures show a Value as its level text.
inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << '"' << value.to_string() << "\" (width " << value.width() << ')';
}
