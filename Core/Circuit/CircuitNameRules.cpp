/*
 * Checks names before they go into a circuit file, returning silently or throwing Error with an
 * excerpt of the text. `check_file_token` is the base: the quote, instance and net checks run it
 * first and then refuse one more character each. Port names go by a list of allowed characters
 * instead.
 */
#include "Circuit/CircuitNameRules.h"

#include "Error.h"
#include "Support/TextUtils.h"

bool is_control_byte(char c)
{
    // Where char is signed, bytes from 128 up are negative and would pass as less than 32; the
    // cast keeps the bytes of UTF-8 letters from counting as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

void check_file_token(const char* what, const std::string& text)
{
    for (const char c : text) {
        if (c == ' ' || c == '"' || c == '#' || is_control_byte(c))
            throw Error("the %s '%s' holds a blank, a control character, a double quote or '#'.", what,
                        excerpt_for_message(text).c_str());
    }
    // An empty text passes the loop untouched, so it needs a test of its own.
    if (text.empty())
        throw Error("a %s is empty.", what);
}

void check_token_before_quote(const char* what, const std::string& text)
{
    check_file_token(what, text);
    if (text.find('\'') != std::string::npos)
        throw Error("the %s '%s' holds a quote.", what, excerpt_for_message(text).c_str());
}

void check_sub_circuit_type(const std::string& type)
{
    check_token_before_quote("sub-circuit type", type);
}

void check_instance_name(const std::string& name, bool table_part)
{
    check_file_token("instance name", name);
    // For "g(1" the name would end at the bracket and read back as "g".
    if (table_part && name.find('(') != std::string::npos)
        throw Error("the instance name '%s' holds '('.", excerpt_for_message(name).c_str());
}

void check_port_name(const std::string& name)
{
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_decimal_digit(c) || c == '=' || c == '<'
               || c == '>' || c == '[' || c == ']' || c == '_';
    };
    for (const char c : name) {
        if (!allowed(c))
            throw Error("the port name '%s' holds other characters than letters, digits and '=<>[]_'.",
                        excerpt_for_message(name).c_str());
    }
    if (name.empty())
        throw Error("a port name is empty.");
}

void check_net_name(const std::string& name)
{
    check_file_token("net name", name);
    if (name.find('.') != std::string::npos)
        throw Error("the net name '%s' holds '.', which separates the names of a path.",
                    excerpt_for_message(name).c_str());
}
