#include "Logic.h"

#include "Error.h"
#include "LogicLevel.h"

static bool is_low(char c) { return LogicLevel::same(c, LogicLevel::low); }
static bool is_high(char c) { return LogicLevel::same(c, LogicLevel::high); }
static bool is_undefined(char c) { return LogicLevel::same(c, LogicLevel::undefined); }

static char invert(char level)
{
    if (level == LogicLevel::low)
        return LogicLevel::high;
    if (level == LogicLevel::high)
        return LogicLevel::low;
    return level;
}

static char and_bit(char a, char b)
{
    if (is_low(a) || is_low(b))
        return LogicLevel::low;
    if (is_undefined(a) || is_undefined(b))
        return LogicLevel::undefined;
    return LogicLevel::high;
}

static char or_bit(char a, char b)
{
    if (is_high(a) || is_high(b))
        return LogicLevel::high;
    if (is_undefined(a) || is_undefined(b))
        return LogicLevel::undefined;
    return LogicLevel::low;
}

static char xor_bit(char a, char b)
{
    if ((is_high(a) && is_low(b)) || (is_low(a) && is_high(b)))
        return LogicLevel::high;
    if (!is_undefined(a) && !is_undefined(b))
        return LogicLevel::low;
    return LogicLevel::undefined;
}

static char not_bit(char a)
{
    if (is_low(a))
        return LogicLevel::high;
    if (is_undefined(a))
        return LogicLevel::undefined;
    return LogicLevel::low;
}

template <typename BitFunction>
Value Logic::_combine(const Value& a, const Value& b, BitFunction function)
{
    if (a.width() != b.width())
        throw Error("Mismatching value sizes. ");
    Value result(a.width());
    for (int i = 0; i < a.width(); ++i)
        result.char_at(i) = function(a.char_at(i), b.char_at(i));
    return result;
}

Value Logic::bitwise_and(const Value& a, const Value& b)
{
    return _combine(a, b, and_bit);
}

Value Logic::bitwise_nand(const Value& a, const Value& b)
{
    return _combine(a, b, [](char x, char y) { return invert(and_bit(x, y)); });
}

Value Logic::bitwise_or(const Value& a, const Value& b)
{
    return _combine(a, b, or_bit);
}

Value Logic::bitwise_nor(const Value& a, const Value& b)
{
    return _combine(a, b, [](char x, char y) { return invert(or_bit(x, y)); });
}

Value Logic::bitwise_xor(const Value& a, const Value& b)
{
    return _combine(a, b, xor_bit);
}

Value Logic::bitwise_xnor(const Value& a, const Value& b)
{
    return _combine(a, b, [](char x, char y) { return invert(xor_bit(x, y)); });
}

Value Logic::bitwise_not(const Value& a)
{
    Value result(a.width());
    for (int i = 0; i < a.width(); ++i)
        result.char_at(i) = not_bit(a.char_at(i));
    return result;
}
