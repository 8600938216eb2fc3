#include "Logic.h"

#include "Error.h"
#include "LogicLevel.h"

#include <array>
#include <cstdint>

namespace {

constexpr bool is_low(char c) { return LogicLevel::same(c, LogicLevel::low); }
constexpr bool is_high(char c) { return LogicLevel::same(c, LogicLevel::high); }
constexpr bool is_undefined(char c) { return LogicLevel::same(c, LogicLevel::undefined); }

constexpr char invert(char level)
{
    if (level == LogicLevel::low)
        return LogicLevel::high;
    if (level == LogicLevel::high)
        return LogicLevel::low;
    return level;
}

constexpr char and_bit(char a, char b)
{
    if (is_low(a) || is_low(b))
        return LogicLevel::low;
    if (is_undefined(a) || is_undefined(b))
        return LogicLevel::undefined;
    return LogicLevel::high;
}

constexpr char or_bit(char a, char b)
{
    if (is_high(a) || is_high(b))
        return LogicLevel::high;
    if (is_undefined(a) || is_undefined(b))
        return LogicLevel::undefined;
    return LogicLevel::low;
}

constexpr char xor_bit(char a, char b)
{
    if ((is_high(a) && is_low(b)) || (is_low(a) && is_high(b)))
        return LogicLevel::high;
    if (!is_undefined(a) && !is_undefined(b))
        return LogicLevel::low;
    return LogicLevel::undefined;
}

constexpr char not_bit(char a)
{
    if (is_low(a))
        return LogicLevel::high;
    if (is_undefined(a))
        return LogicLevel::undefined;
    return LogicLevel::low;
}

// The bit functions above tell only four kinds of character apart: L, H, u
// (either case) and everything else. Each gate is therefore a table over
// those classes, built from its bit function, and a bit costs two look-ups
// instead of a chain of case-blind comparisons.
constexpr int class_count = 4;
constexpr char class_representatives[class_count] = {LogicLevel::low, LogicLevel::high, LogicLevel::undefined,
                                                     LogicLevel::high_impedance};

constexpr std::array<std::uint8_t, 256> level_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char level = static_cast<char>(c);
        classes[static_cast<std::size_t>(c)] = is_low(level) ? 0 : is_high(level) ? 1 : is_undefined(level) ? 2 : 3;
    }
    return classes;
}();

using PairTable = std::array<char, class_count * class_count>;

template <typename BitFunction>
constexpr PairTable pair_table(BitFunction function)
{
    PairTable table{};
    for (int a = 0; a < class_count; ++a)
        for (int b = 0; b < class_count; ++b)
            table[static_cast<std::size_t>(a * class_count + b)] =
                function(class_representatives[a], class_representatives[b]);
    return table;
}

constexpr PairTable and_table = pair_table(and_bit);
constexpr PairTable nand_table = pair_table([](char x, char y) { return invert(and_bit(x, y)); });
constexpr PairTable or_table = pair_table(or_bit);
constexpr PairTable nor_table = pair_table([](char x, char y) { return invert(or_bit(x, y)); });
constexpr PairTable xor_table = pair_table(xor_bit);
constexpr PairTable xnor_table = pair_table([](char x, char y) { return invert(xor_bit(x, y)); });
constexpr std::array<char, class_count> not_table = {not_bit(class_representatives[0]),
                                                     not_bit(class_representatives[1]),
                                                     not_bit(class_representatives[2]),
                                                     not_bit(class_representatives[3])};

std::size_t class_of(char level)
{
    return level_classes[static_cast<unsigned char>(level)];
}

char combine(const char* table, char a, char b)
{
    return table[class_of(a) * class_count + class_of(b)];
}

}

Value Logic::_combine(const Value& a, const Value& b, const char* table)
{
    if (a.width() != b.width())
        throw Error("Mismatching value sizes. ");
    Value result(a.width());
    char* out = result.data();
    const char* x = a.c_str();
    const char* y = b.c_str();
    for (int i = 0; i < a.width(); ++i)
        out[i] = combine(table, x[i], y[i]);
    return result;
}

Value Logic::bitwise_and(const Value& a, const Value& b)
{
    return _combine(a, b, and_table.data());
}

Value Logic::bitwise_nand(const Value& a, const Value& b)
{
    return _combine(a, b, nand_table.data());
}

Value Logic::bitwise_or(const Value& a, const Value& b)
{
    return _combine(a, b, or_table.data());
}

Value Logic::bitwise_nor(const Value& a, const Value& b)
{
    return _combine(a, b, nor_table.data());
}

Value Logic::bitwise_xor(const Value& a, const Value& b)
{
    return _combine(a, b, xor_table.data());
}

Value Logic::bitwise_xnor(const Value& a, const Value& b)
{
    return _combine(a, b, xnor_table.data());
}

Value Logic::bitwise_not(const Value& a)
{
    Value result(a.width());
    char* out = result.data();
    const char* x = a.c_str();
    for (int i = 0; i < a.width(); ++i)
        out[i] = not_level(x[i]);
    return result;
}

char Logic::and_level(char a, char b)
{
    return combine(and_table.data(), a, b);
}

char Logic::nand_level(char a, char b)
{
    return combine(nand_table.data(), a, b);
}

char Logic::or_level(char a, char b)
{
    return combine(or_table.data(), a, b);
}

char Logic::nor_level(char a, char b)
{
    return combine(nor_table.data(), a, b);
}

char Logic::xor_level(char a, char b)
{
    return combine(xor_table.data(), a, b);
}

char Logic::xnor_level(char a, char b)
{
    return combine(xnor_table.data(), a, b);
}

char Logic::not_level(char a)
{
    return not_table[class_of(a)];
}
