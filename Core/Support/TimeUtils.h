#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Display text of a time in nanoseconds with the largest fitting unit of
// "ns", "us", "ms" and "s": 1500 is "1.5 us". Precision 0 shows exactly the
// significant decimals; a positive precision fixes the decimals.
std::string format_time(std::int64_t t, int precision);

// A time as typed into a field: a decimal number (digits with at most one
// point, which may stand first or last), then an optional unit "ns", "us",
// "ms" or "s", where "n", "u" and "m" alone stand for their unit too; a bare
// number is nanoseconds. Blanks may stand around the text and between the
// number and its unit. The decimals are read exactly, as the text says them,
// so that "2.147 s" is 2147000000 ns and shows again as typed.
//
// Why a text is no time: it is not of that form (a sign, a comma, a second
// point, a blank inside the number, any other character), it gives a
// fraction of a nanosecond, or more than 2147483647 ns, the most a signed
// 32-bit time holds.
enum class TimeTextFault { none, not_a_time, fraction_of_nanosecond, too_large };
TimeTextFault time_text_fault(std::string_view text);

// The nanoseconds of a time text, read whole; none when it is no time.
std::optional<std::int32_t> parse_time(std::string_view text);

// Whether `parse_time` reads the text to a time: the check of every field
// that takes a typed time.
bool is_time_text(std::string_view text);

// The latest stop time of a run: a run goes one nanosecond beyond it, which
// a signed 32-bit time must still hold.
constexpr std::int32_t longest_stop_time = 2147483646;
