/*
 * Evaluates the gates bit by bit through tables built at compile time. The bit functions state the
 * truth rules of each gate, pair_table runs one of them over every pair of class representatives,
 * and the constinit tables keep the results. At run time _combine looks up each pair of bits of
 * two equally wide operands, while bitwise_not goes through not_level and its own four-entry
 * table. The tables are constant, so threads can share them without locking.
 */
#include "Logic.h"

#include "Error.h"
#include "LogicLevel.h"

#include <array>
#include <cstdint>

namespace {

constexpr bool is_low(char c) { return LogicLevel::same(c, LogicLevel::low); }
constexpr bool is_high(char c) { return LogicLevel::same(c, LogicLevel::high); }
constexpr bool is_undefined(char c) { return LogicLevel::same(c, LogicLevel::undefined); }

// Compares without folding case, which is enough because it is applied only to results of the bit
// functions, and those are spelled exactly L, H or u. u passes through, so NAND of u and H stays
// u.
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
    // This test must come before the one for u: L with u has to give L.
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
    // Only two opposite strong levels give H. z with H, like z with L, falls through to the next
    // test and gives L, so XNOR gives H for both.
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
constexpr int class_count = Logic::LevelTable::class_count;
// Indexed by class number, so the order must match the numbers in _level_classes. z stands for the
// whole last class, whose members the bit functions treat alike.
constexpr char class_representatives[class_count] = {LogicLevel::low, LogicLevel::high, LogicLevel::undefined,
                                                     LogicLevel::high_impedance};

template <typename BitFunction>
constexpr Logic::LevelTable::Results pair_table(BitFunction function)
{
    Logic::LevelTable::Results table{};
    for (int a = 0; a < class_count; ++a)
        for (int b = 0; b < class_count; ++b)
            table[static_cast<std::size_t>(a * class_count + b)] =
                function(class_representatives[a], class_representatives[b]);
    return table;
}

constexpr std::array<char, class_count> not_table = {not_bit(class_representatives[0]),
                                                     not_bit(class_representatives[1]),
                                                     not_bit(class_representatives[2]),
                                                     not_bit(class_representatives[3])};

}

// Has an entry for every byte value, so any char cast to unsigned char is a valid index.
constinit const std::array<std::uint8_t, 256> Logic::_level_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char level = static_cast<char>(c);
        classes[static_cast<std::size_t>(c)] = is_low(level) ? 0 : is_high(level) ? 1 : is_undefined(level) ? 2 : 3;
    }
    return classes;
}();

// constinit rules out initialisation at run time, so constructors of static objects in other files
// can already use the tables.
constinit const Logic::LevelTable Logic::and_table(pair_table(and_bit));
constinit const Logic::LevelTable Logic::nand_table(pair_table([](char x, char y) { return invert(and_bit(x, y)); }));
constinit const Logic::LevelTable Logic::or_table(pair_table(or_bit));
constinit const Logic::LevelTable Logic::nor_table(pair_table([](char x, char y) { return invert(or_bit(x, y)); }));
constinit const Logic::LevelTable Logic::xor_table(pair_table(xor_bit));
constinit const Logic::LevelTable Logic::xnor_table(pair_table([](char x, char y) { return invert(xor_bit(x, y)); }));

Value Logic::_combine(const Value& a, const Value& b, const LevelTable& table)
{
    // The loop below is bounded by the width of `a` alone and would read past the end of a shorter
    // `b`.
    if (a.width() != b.width())
        throw Error("Mismatching value sizes. ");
    Value result(a.width());
    char* out = result.data();
    const char* x = a.c_str();
    const char* y = b.c_str();
    for (int i = 0; i < a.width(); ++i)
        out[i] = table.of(x[i], y[i]);
    return result;
}

Value Logic::bitwise_and(const Value& a, const Value& b)
{
    return _combine(a, b, and_table);
}

Value Logic::bitwise_nand(const Value& a, const Value& b)
{
    return _combine(a, b, nand_table);
}

Value Logic::bitwise_or(const Value& a, const Value& b)
{
    return _combine(a, b, or_table);
}

Value Logic::bitwise_nor(const Value& a, const Value& b)
{
    return _combine(a, b, nor_table);
}

Value Logic::bitwise_xor(const Value& a, const Value& b)
{
    return _combine(a, b, xor_table);
}

Value Logic::bitwise_xnor(const Value& a, const Value& b)
{
    return _combine(a, b, xnor_table);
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

// Differs from invert for the last class: z gives L here, where invert would keep it.
char Logic::not_level(char a)
{
    return not_table[_class_of(a)];
}
