#include "Circuit/CircuitNameRules.h"

#include "Error.h"

bool is_control_byte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

void check_file_token(const char* what, const std::string& text)
{
    for (const char c : text) {
        if (c == ' ' || c == '"' || c == '#' || is_control_byte(c))
            throw Error("the %s '%s' holds a blank, a control character, a double quote or '#'.", what, text.c_str());
    }
    if (text.empty())
        throw Error("a %s is empty.", what);
}

void check_instance_name(const std::string& name, bool table_part)
{
    check_file_token("instance name", name);
    if (table_part && name.find('(') != std::string::npos)
        throw Error("the instance name '%s' holds '('.", name.c_str());
}
