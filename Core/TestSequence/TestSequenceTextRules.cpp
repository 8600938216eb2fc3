/*
 * Decides whether a name, a path, an option or a value fits the syntax of a test sequence file.
 * The check functions return quietly when the text fits and otherwise throw an Error that quotes
 * an excerpt of it, while the two is_ functions only answer and leave the reaction to the caller.
 * No state is kept between calls, so they can be used in any order.
 */
#include "TestSequence/TestSequenceTextRules.h"

#include "Circuit/CircuitNameRules.h"
#include "Error.h"
#include "TestSequence/TestVectorHeader.h"
#include "Support/TextUtils.h"

namespace {

bool is_path_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_decimal_digit(c) || c == '_';
}

bool holds_control_byte(std::string_view text)
{
    for (const char c : text)
        if (is_control_byte(c))
            return true;
    return false;
}

} // namespace

void check_column_name(const std::string& name)
{
    // Has to come before front() is used below, which needs at least one character.
    if (name.empty())
        throw Error("An empty name cannot head a column of a test sequence file.");
    for (const char c : name)
        if (c == ' ' || c == '#' || is_control_byte(c))
            throw Error("The name '%s' cannot head a column of a test sequence file: it holds a blank, a control "
                        "character or '#'.",
                        excerpt_for_message(name).c_str());
    // These characters matter in first place only: "a%b" passes, "%a" does not. Both separator
    // texts begin with '=', so looking for them inside this branch misses neither: "=>" gets the
    // message about the separator, "=a" the general one.
    if (name.front() == '%' || name.front() == '~' || name.front() == '=') {
        if (name == TestVectorHeader::plain_separator || name == TestVectorHeader::delta_time_separator())
            throw Error("The name '%s' cannot head a column of a test sequence file: it is the file's separator "
                        "of inputs and outputs.",
                        excerpt_for_message(name).c_str());
        throw Error("The name '%s' cannot head a column of a test sequence file: a name there cannot begin with "
                    "'%c'.",
                    excerpt_for_message(name).c_str(), name.front());
    }
}

void check_line_path(const char* what, const std::string& path)
{
    // The empty test guards front(). A '.' counts only from the loop on, so "u1.q" fits and ".q"
    // does not.
    bool fits = !path.empty() && is_path_start(path.front());
    for (const char c : path)
        fits = fits && (is_path_start(c) || c == '.');
    if (!fits)
        throw Error("The %s '%s' cannot be written into a test sequence file: its path may hold only letters, "
                    "digits, '_' and '.', and cannot begin with '.'.",
                    what, excerpt_for_message(path).c_str());
}

void check_option_key(const std::string& key)
{
    if (key.empty())
        throw Error("An empty parameter name cannot be written into a test sequence file.");
    if (key.find_first_of(" #\",=()") != std::string::npos || holds_control_byte(key))
        throw Error("The parameter name '%s' cannot be written into a test sequence file: it holds a blank, a "
                    "control character or one of # \" , = ( ).",
                    excerpt_for_message(key).c_str());
}

void check_option_value(const std::string& value)
{
    // "key=" reads back as the flag form "key", which means "true".
    if (value.empty())
        throw Error("An empty value cannot be written into a test sequence file.");
    // Unlike the key's set this one leaves out the blank, so "a b" passes; blanks at either end
    // are caught below.
    if (value.find_first_of("#\",=()") != std::string::npos || holds_control_byte(value))
        throw Error("The value '%s' cannot be written into a test sequence file: it holds a control character or "
                    "one of # \" , = ( ).",
                    excerpt_for_message(value).c_str());
    if ((value.front() == ' ' || value.back() == ' '))
        throw Error("The value '%s' cannot be written into a test sequence file: it begins or ends with a blank.",
                    excerpt_for_message(value).c_str());
}

bool is_cell_text(std::string_view text)
{
    // An empty text also gives npos, hence the separate test for it.
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEFhHlLxXzZuU") == std::string_view::npos;
}

bool is_assignment_value_text(std::string_view text)
{
    // "p" passes here but fails in is_cell_text.
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEFhHlLxXzZuUpPnN") == std::string_view::npos;
}
