#include "UnitLine.h"

#include "Error.h"
#include "Support/TextUtils.h"

static bool is_array_base_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_decimal_digit(c) || c == '_' || c == '(' || c == ')'
           || c == ',';
}

UnitLine::UnitLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path)
    : Line(line_number, file_path)
{
    if (tokens.size() < 3)
        throw Error("Error on line %d, in file %s: Unit takes at least 2 arguments: Unit <type> <name>", line_number,
                    file_path.c_str());
    type = tokens[1];
    for (std::size_t i = 2; i < tokens.size(); ++i)
        _append_names(tokens[i]);
}

bool UnitLine::split_array_name(const std::string& name, std::string& base, std::string& digits)
{
    const std::size_t open = name.find('[');
    if (open == 0 || open == std::string::npos || name.size() < open + 3 || name.back() != ']')
        return false;
    for (std::size_t i = 0; i < open; ++i)
        if (!is_array_base_char(name[i]))
            return false;
    const std::size_t close = name.size() - 1;
    for (std::size_t i = open + 1; i < close; ++i)
        if (!is_decimal_digit(name[i]))
            return false;
    base = name.substr(0, open);
    digits = name.substr(open + 1, close - open - 1);
    return true;
}

void UnitLine::_append_names(const std::string& token)
{
    std::string base;
    std::string digits;
    if (!split_array_name(token, base, digits)) {
        names.push_back(token);
        return;
    }
    // Digit by digit with an early stop, so that no length of digits can
    // overflow or make the standard conversion throw.
    std::uint32_t count = 0;
    for (const char digit : digits) {
        count = count * 10 + static_cast<std::uint32_t>(digit - '0');
        if (count > max_array_count)
            throw Error("Error on line %d, in file %s: array size must be a number from 0 to %u, '%s' is not.",
                        line_number, file_path.c_str(), static_cast<unsigned>(max_array_count), token.c_str());
    }
    names.reserve(names.size() + count);
    for (std::uint32_t i = 0; i < count; ++i)
        names.push_back(base + "[" + std::to_string(i) + "]");
}
