// Value texts: a value made from the first part, filled from it in level and
// hexadecimal form, compared with the second part as a pattern, and shown in
// every text form; plus the number and time readers on the same text.
// Failures are the standard exceptions the value's contract names, and a
// failed operation must leave the value as it was. A time field takes what
// its check takes, and a time it takes shows as a text that reads back to it.
#include "FuzzFiles.h"

#include "Support/HexText.h"
#include "Support/NumberUtils.h"
#include "Support/TimeUtils.h"
#include "Value.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Runs one operation that may fail; on failure the value must be unchanged.
template <typename Operation>
void try_on(Value& value, Operation&& operation)
{
    const Value before = value;
    try {
        operation(value);
    } catch (const std::exception&) {
        check(value == before && value.width() == before.width());
    }
}

void show(const Value& value)
{
    value.to_display_string();
    value.is_defined();
    value.is_all_undefined();
    value.is_all_high_impedance();
    try {
        value.to_hex_string();
        value.to_int();
    } catch (const std::domain_error&) {
    } catch (const std::out_of_range&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = split_input(data, size, 2);
    const std::string_view text = parts[0];
    const std::string_view pattern = parts[1];

    if (text.size() <= static_cast<std::size_t>(Value::max_width)) {
        const Value exact(text, 0);
        check(exact.to_string() == text && exact.equals_text(text));
        exact.matches(pattern);
        show(exact);
    }
    const int width = static_cast<int>(text.size() % (Value::max_width + 1));
    Value value(width);
    try_on(value, [&](Value& v) { v.set_text(text); });
    show(value);
    try_on(value, [&](Value& v) { v.set_hex_text(text); });
    show(value);
    try_on(value, [&](Value& v) { v = pattern; });
    value.matches(pattern);
    try_on(value, [&](Value& v) { v.resize(static_cast<int>(pattern.size())); });
    show(value);

    binary_to_hex(hex_to_binary(text));
    try {
        parse_number(text);
    } catch (const std::out_of_range&) {
    }
    is_integer(text);

    const std::optional<std::int32_t> time = parse_time(text);
    check(is_time_text(text) == time.has_value());
    check((time_text_fault(text) == TimeTextFault::none) == time.has_value());
    // Blanks around a text change nothing.
    check(parse_time(" " + std::string(text) + "\t") == time);
    if (time)
        check(*time >= 0 && parse_time(format_time(*time, 0)) == time);
    return 0;
}
