/*
 * Checks the level predicates and the complement on single characters. The first test runs a table
 * of cases in which z, x, p and n are neither low, high nor undefined, yet complement to 'u'. The
 * second sweeps the whole char range.
 */
#include "LogicLevel.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LogicLevel, TestsAndComplementIgnoreCase)
{
    struct Case {
        char level;
        bool low;
        bool high;
        bool undefined;
        char complement;
    };
    const Case cases[] = {
        {'L', true, false, false, 'H'},  {'l', true, false, false, 'H'},  {'H', false, true, false, 'L'},
        {'h', false, true, false, 'L'},  {'u', false, false, true, 'u'},  {'U', false, false, true, 'u'},
        {'z', false, false, false, 'u'}, {'x', false, false, false, 'u'}, {'p', false, false, false, 'u'},
        {'n', false, false, false, 'u'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogicLevel::is_low(c.level), c.low) << c.level;
        EXPECT_EQ(LogicLevel::is_high(c.level), c.high) << c.level;
        EXPECT_EQ(LogicLevel::is_undefined(c.level), c.undefined) << c.level;
        EXPECT_EQ(LogicLevel::complement(c.level), c.complement) << c.level;
    }
}

TEST(LogicLevel, HighImpedanceIsEitherCaseOfZAndNothingElse)
{
    // An int counter can pass CHAR_MAX and end the loop, which a char never could.
    for (int c = CHAR_MIN; c <= CHAR_MAX; ++c)
        EXPECT_EQ(LogicLevel::is_high_impedance(static_cast<char>(c)), c == 'z' || c == 'Z') << c;
}
