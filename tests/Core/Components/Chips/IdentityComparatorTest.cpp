/*
 * Checks the 74x688 comparator through ChipBench: `_P=Q` goes low when the enable is low and the
 * two words match, a high enable forces H even over an undefined P, and the result appears one
 * family delay after the inputs.
 */
#include "ChipBench.h"
#include "Components/Chips/SN74x688.h"

#include <gtest/gtest.h>

TEST(SN74x688, ComparesWhileEnabled)
{
    struct Case {
        const char* g;
        const char* p;
        const char* q;
        const char* equal;
    };
    const Case cases[] = {
        {"L", "HLHLHLHL", "HLHLHLHL", "L"}, {"L", "HLHLHLHL", "HLHLHLHH", "H"},
        {"L", "HLHLHLHu", "HLHLHLHu", "u"}, {"H", "HLHLHLHL", "HLHLHLHL", "H"},
        {"H", "uuuuuuuu", "HLHLHLHL", "H"}, {"u", "HLHLHLHL", "HLHLHLHL", "u"},
    };
    for (const Case& c : cases) {
        ChipBench chip;
        chip.make<SN74x688>(SN74x688::default_options());
        chip.run(100, {{0, "_G", c.g}, {0, "P", c.p}, {0, "Q", c.q}});
        EXPECT_EQ(chip.sample("_P=Q", {24, 25}), std::string("24:u 25:") + c.equal)
            << "_G=" << c.g << " P=" << c.p << " Q=" << c.q;
    }
}

TEST(SN74x688, FamilyTimesTheOutput)
{
    ChipBench chip;
    chip.make<SN74x688>(ParaMap("(family=ALS)"));
    // The inputs change at 0 and 50, so the 22 ns of ALS puts the edges at 22 and 72.
    chip.run(100, {{0, "_G", "L"}, {0, "P", "LLLLLLLL"}, {0, "Q", "LLLLLLLL"}, {50, "Q", "LLLLLLLH"}});
    EXPECT_EQ(chip.wave("_P=Q"), "22:L 72:H");
}
