#pragma once

#include <cstdint>
#include <string_view>

// Reads the first number found in a text, tried in this order: "0x" + hex
// digits, "$" + hex digits, "0b" + binary digits, decimal digits. Text around
// the number is ignored ("12ns" is 12). No number at all gives 0xFFFFFFFF.
// Throws std::out_of_range ("stoul") when the digits exceed 32 bits.
std::uint32_t parse_number(std::string_view text);

// True when the text is an optional sign and decimal digits after optional
// leading whitespace; the empty text counts as an integer.
bool is_integer(std::string_view text);

std::size_t count_trailing_zeros(std::string_view text);
