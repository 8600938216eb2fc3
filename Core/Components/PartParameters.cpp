/*
 * Turns the parameter texts of parts into checked widths, numbers and times, and refuses what does
 * not fit with an Error that carries the part's type and name, the parameter and an excerpt of its
 * text. read_time_parameter builds on read_int_parameter, which catches the conversion error and
 * words it for the user; the two width functions share one message through width_error.
 * unknown_parameter_warnings returns texts instead of throwing.
 */
#include "Components/PartParameters.h"

#include "Components/Component.h"
#include "Error.h"
#include "Support/NumberUtils.h"
#include "Support/TextUtils.h"
#include "Value.h"

#include <algorithm>
#include <stdexcept>

static Error width_error(const std::string& type, const std::string& instance,
                         const std::string& parameter, const std::string& text)
{
    return Error("%s '%s': '%s' = '%s' is not a bit width from 1 to %d.", type.c_str(),
                 instance.c_str(), parameter.c_str(), excerpt_for_message(text).c_str(), Value::max_width);
}

int parse_part_width(const std::string& type, const std::string& instance,
                     const std::string& parameter, const std::string& text)
{
    // parse_number answers 0xFFFFFFFF for a text without digits and throws
    // for more than 32 bits; both are simply widths out of range here.
    std::uint32_t width = 0;
    try {
        width = parse_number(text);
    } catch (const std::out_of_range&) {
        throw width_error(type, instance, parameter, text);
    }
    // The comparison is unsigned, so 0xFFFFFFFF counts as 4294967295 and fails the upper bound.
    // Past this test the cast to int cannot change the number.
    if (width < 1 || width > static_cast<std::uint32_t>(Value::max_width))
        throw width_error(type, instance, parameter, text);
    return static_cast<int>(width);
}

int checked_part_width(const std::string& type, const std::string& instance,
                       const std::string& parameter, long long width)
{
    // The long long keeps a large number whole for this test: 4294967304 is refused here, while
    // narrowing it to 32 bits first would have let it pass as 8.
    if (width < 1 || width > Value::max_width)
        throw width_error(type, instance, parameter, format_message("%lld", width));
    return static_cast<int>(width);
}

void read_int_parameter(const Component& part, const std::string& parameter, int& out)
{
    const ParaMap& parameters = part.get_parameters();
    try {
        parameters.get_int(parameter, out);
    } catch (const std::out_of_range&) {
        // An absent parameter does not throw in get_int, so the key is present here and at() finds
        // its text.
        throw Error("%s '%s': '%s' = '%s' is not a number that fits in 32 bits.", part.get_type().c_str(),
                    part.get_name().c_str(), parameter.c_str(), excerpt_for_message(parameters.at(parameter)).c_str());
    }
}

void read_time_parameter(const Component& part, const std::string& parameter, int& out)
{
    // Reading into a copy keeps a refused value out of the caller's variable. When the parameter
    // is absent, the copy still holds what the caller passed in, which goes through the same test
    // and so must be 0 or more.
    int time = out;
    read_int_parameter(part, parameter, time);
    if (time < 0)
        refuse_time_parameter(part, parameter, part.get_parameters().at(parameter));
    out = time;
}

void refuse_time_parameter(const Component& part, const std::string& parameter, const std::string& text)
{
    throw Error("%s '%s': '%s' = '%s' is not a time of 0 ns or more.", part.get_type().c_str(),
                part.get_name().c_str(), parameter.c_str(), excerpt_for_message(text).c_str());
}

std::vector<std::string> unknown_parameter_warnings(const Component& part,
                                                    const std::map<std::string, std::string>& parameters)
{
    std::vector<std::string> warnings;
    if (parameters.empty())
        return warnings;
    const std::vector<std::string> known = part.known_parameter_keys();
    for (const auto& [key, value] : parameters) {
        // Both key and value must be empty to be passed over: an empty key with the value 5 is
        // still warned of, unless the part lists an empty key.
        if ((key.empty() && value.empty()) || std::find(known.begin(), known.end(), key) != known.end())
            continue;
        // When the part reads no keys, the join gives an empty text and the message ends with "it
        // has no parameters".
        warnings.push_back(format_message("%s '%s' has no parameter '%s'; %s%s", part.get_type().c_str(),
                                          excerpt_for_message(part.get_name()).c_str(),
                                          excerpt_for_message(key).c_str(),
                                          known.empty() ? "it has no parameters" : "its parameters: ",
                                          join(known, ", ").c_str()));
    }
    return warnings;
}
