/*
 * Checks the census of one bit of a net, which counts its drivers by level and resolves them to a
 * single level. Each test writes the drivers as a string with one character per driver and then
 * looks at the counters or the resolved level. The limit of 255 drivers is tested both for adding
 * one driver and for merging two censuses.
 */
#include "PinDriveStatus.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PinDriveStatus census_of(const std::string& drivers)
{
    PinDriveStatus census;
    for (char level : drivers)
        census.add(level);
    return census;
}

const char* const too_many = "*** ERROR: Maximum size of a a network is reached. Max 255 ports per net.";

}

TEST(PinDriveStatus, ResolvesDriversOfOneBit)
{
    // A single H or L wins over pulls in either direction, so "Hn" is H. Pulls decide only when
    // nothing stronger drives, and p with n is undefined. Two strong drivers give u even when they
    // agree, as in "HH".
    struct Case {
        const char* drivers;
        char resolved;
    } cases[] = {
        {"", 'z'},
        {"zz", 'z'},
        {"Z", 'z'},
        {"H", 'H'},
        {"l", 'L'},
        {"Hp", 'H'},
        {"Lp", 'L'},
        {"Hn", 'H'},
        {"Hzzpp", 'H'},
        {"p", 'H'},
        {"ppz", 'H'},
        {"n", 'L'},
        {"N", 'L'},
        {"pn", 'u'},
        {"pnH", 'u'},
        {"HH", 'u'},
        {"HL", 'u'},
        {"Hu", 'u'},
        {"Hx", 'u'},
        {"H?", 'u'},
        {"u", 'u'},
        {"x", 'u'},
        {"xz", 'u'},
        {"pu", 'u'},
        {"Hz", 'H'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("drivers '") + c.drivers + "'");
        EXPECT_EQ(census_of(c.drivers).resolve(), c.resolved);
    }
}

TEST(PinDriveStatus, ALevelThatUndefinesTheBitDoesSoWhateverTheOthersDrive)
{
    // A bus resolution stops at a driver undefined in every bit.
    const std::string levels = "HhLlZzPpNnuUxX?";
    for (char level : levels) {
        // Starts true and is cleared by the first combination that resolves to something else; for
        // H, "Hzz" does that. The level is placed first in the triples and last in the pairs, so
        // its position must not matter.
        bool undefined_with_every_pair = true;
        for (char other : levels)
            for (char third : levels)
                undefined_with_every_pair = undefined_with_every_pair
                    && census_of(std::string{level, other, third}).resolve() == LogicLevel::undefined
                    && census_of(std::string{other, level}).resolve() == LogicLevel::undefined;
        EXPECT_EQ(PinDriveStatus::undefines_the_bit(level), undefined_with_every_pair) << level;
    }
}

TEST(PinDriveStatus, CountsEachLevelInEitherCase)
{
    const PinDriveStatus census = census_of("HhLlZzPpNnuUx?");
    // Five levels in both cases make ten drivers; the last four characters show up only in the
    // total of 14.
    EXPECT_EQ(census.total(), 14);
    EXPECT_EQ(census.high(), 2);
    EXPECT_EQ(census.low(), 2);
    EXPECT_EQ(census.high_impedance(), 2);
    EXPECT_EQ(census.pull_up(), 2);
    EXPECT_EQ(census.pull_down(), 2);
}

TEST(PinDriveStatus, MergeAddsCounters)
{
    PinDriveStatus census = census_of("pz");
    census.merge(census_of("Hx"));
    EXPECT_EQ(census.total(), 4);
    EXPECT_EQ(census.resolve(), 'u');

    PinDriveStatus pulled = census_of("p");
    pulled.merge(census_of("L"));
    EXPECT_EQ(pulled.resolve(), 'L');
}

TEST(PinDriveStatus, RefusesTheDriverPast255)
{
    PinDriveStatus census = census_of(std::string(255, 'z'));
    EXPECT_EQ(census.resolve(), 'z');
    try {
        census.add('H');
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, too_many);
    }
    // The limit has to be checked before any counter moves, or the refused H would show here.
    EXPECT_EQ(census.total(), 255);
    EXPECT_EQ(census.high(), 0);

    PinDriveStatus half = census_of(std::string(128, 'p'));
    // 128 and 127 make exactly 255, which is still accepted.
    half.merge(census_of(std::string(127, 'p')));
    EXPECT_EQ(half.pull_up(), 255);
    try {
        half.merge(census_of("n"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, too_many);
    }
    EXPECT_EQ(half.total(), 255);
    // A counted n beside the pull-ups would have resolved to u.
    EXPECT_EQ(half.resolve(), 'H');
}
