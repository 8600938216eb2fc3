/*
 * Splits an assignment line at its one equal sign into port name and value, both trimmed.
 */
#include "PortAssignment.h"

#include "Error.h"
#include "Support/TextUtils.h"

PortAssignment::PortAssignment(const std::string& line, const std::string& comment)
    : CommentableObject(comment)
{
    std::vector<std::string> parts = split(line, '=');
    if (parts.size() > 2)
        throw Error("Too many equal signs in port assignment: '%s'", excerpt_for_message(line).c_str());
    // "clk=" ends here too, since split adds no piece for a trailing separator.
    if (parts.size() < 2)
        throw Error("Too few equal signs in port assignment: '%s'", excerpt_for_message(line).c_str());
    _port_name = parts[0];
    trim(_port_name);
    _value = parts[1];
    trim(_value);
}
