#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Display text of a time in nanoseconds with the largest fitting unit of
// "ns", "us", "ms" and "s": 1500 is "1.5 us". Precision 0 shows exactly the
// significant decimals; a positive precision fixes the decimals.
std::string format_time(std::int64_t t, int precision);

// Nanoseconds from a time text such as "10 us", "1ms" or "250"; a text that
// does not start with a number gives 0, a time outside 32 bits INT_MIN.
std::int32_t parse_time(std::string_view text);
