/*
 * Takes an options line apart: the text before the first opening parenthesis is the component's
 * name, and the text from there to the last closing one is split at commas into options, kept in a
 * map. The indexed getters count through that map in key order, so adding or removing a key can
 * shift the index of others.
 */
#include "ComponentOptions.h"

#include "Error.h"
#include "Support/TextUtils.h"

ComponentOptions::ComponentOptions(const std::string& line, const std::string& comment)
    : CommentableObject(comment)
{
    std::size_t open = line.find('(');
    if (open == std::string::npos)
        throw Error("Parse error: component options must have an opening parenthesis");
    _component_name = line.substr(0, open);
    // Searching from the end lets a value hold parentheses: "u1(a=(x))" gives a the value "(x)".
    std::size_t close = line.rfind(')');
    // With ")(" the length computed below would wrap around, being unsigned.
    if (close == std::string::npos || close < open)
        throw Error("Parse error: component options must have an closing parenthesis");
    for (const std::string& piece : split(std::string_view(line).substr(open + 1, close - open - 1), ','))
        _parse_option(piece);
}

void ComponentOptions::_parse_option(const std::string& piece)
{
    std::vector<std::string> parts = split(piece, '=');
    if (parts.size() > 2)
        throw Error("Too many equal signs in options string: '%s'", excerpt_for_message(piece).c_str());
    // An empty piece splits into no parts at all, so parts[0] may not be read unchecked.
    std::string key = parts.empty() ? std::string() : parts[0];
    trim(key);
    // An empty or blank piece ("a,,b", "(,a)", "a, ,b") names no option.
    if (parts.size() < 2 && key.empty())
        return;
    std::string value = "true";
    if (parts.size() == 2) {
        value = parts[1];
        trim(value);
    }
    // Of a key given twice, the later value stays.
    _options[key] = value;
}

int ComponentOptions::option_count() const
{
    return static_cast<int>(_options.size());
}

std::string ComponentOptions::option_name(int i) const
{
    if (i < 0 || i >= option_count())
        return {};
    return std::next(_options.begin(), i)->first;
}

std::string ComponentOptions::option_value(int i) const
{
    if (i < 0 || i >= option_count())
        return {};
    return std::next(_options.begin(), i)->second;
}

void ComponentOptions::set_option(const std::string& key, const std::string& value)
{
    _options[key] = value;
}

void ComponentOptions::remove_option(const std::string& key)
{
    _options.erase(key);
}
