#pragma once

#include <string>

// Bit widths of part ports come from parameter texts that users type, and a
// Value holds 1 to 255 bits. A width outside that range would otherwise end in
// a standard exception deep inside port creation or wrap silently, so the parts
// refuse it up front with an Error that names the part.

// The width written in `text` (any form parse_number reads). Throws Error
// "%s '%s': '%s' = '%s' is not a bit width from 1 to 255." (type name,
// instance name, parameter name, text).
int parse_part_width(const std::string& type, const std::string& instance,
                     const std::string& parameter, const std::string& text);

// The same check on a number given in code (or read by ParaMap::get_int).
int checked_part_width(const std::string& type, const std::string& instance,
                       const std::string& parameter, long long width);
