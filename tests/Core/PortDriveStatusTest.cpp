/*
 * Checks the census of a whole bus, which holds one pin census for each bit and resolves them
 * together into a Value. Drivers are Values of the same width as the census, either added one at a
 * time or brought in by merging another census. Results are compared as level text or through the
 * counters of single pins.
 */
#include "PortDriveStatus.h"

#include "Error.h"
#include "ValuePrint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Passes only if the action throws Error with exactly this message. Returning normally is recorded
// as a failure, and an exception of another type is not caught here.
void expect_error(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.message, message);
    }
}

}

TEST(PortDriveStatus, ResolvesEveryBitOfSeveralDrivers)
{
    // Each column is resolved on its own. In the conflict case H+H, H+L and L+L all give u, while
    // z+L gives L, hence "uuuL".
    struct Case {
        const char* name;
        std::vector<const char*> drivers;
        const char* resolved;
    } cases[] = {
        {"no driver", {}, "zzzz"},
        {"one driver", {"HLzp"}, "HLzH"},
        {"tri-state bus", {"zzzz", "HLHL", "zzzz"}, "HLHL"},
        {"pull-ups under a driver", {"pppp", "HLzz"}, "HLHH"},
        {"conflict", {"HHLz", "HLLL"}, "uuuL"},
        {"opposite pulls", {"pnzz", "npzz"}, "uuzz"},
        {"wide bus", {"zzzzzzzzzzzzHHHH", "LLLLLLLLLLLLzzzz"}, "LLLLLLLLLLLLHHHH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width comes from the expected text, so the drivers of a case need just as many
        // characters.
        const int width = static_cast<int>(std::string(c.resolved).size());
        PortDriveStatus census(width);
        for (const char* driver : c.drivers)
            census.add(Value(driver, 0));
        EXPECT_EQ(census.resolve().to_string(), c.resolved);
    }
}

TEST(PortDriveStatus, BitsAreCountedFromTheLeastSignificant)
{
    PortDriveStatus census(10);
    // The leftmost character is the highest bit: H lands on pin 9 and z on pin 0. Pins 0 to 9
    // exist, so 10 and -1 throw.
    census.add(Value("HLLLLLLLLz", 0));
    EXPECT_EQ(census.pin(0).high_impedance(), 1);
    EXPECT_EQ(census.pin(9).high(), 1);
    EXPECT_THROW(census.pin(10), Error);
    EXPECT_THROW(census.pin(-1), Error);
}

TEST(PortDriveStatus, MergeJoinsCensusesOfJoinedNets)
{
    for (int width : {3, 12}) {
        SCOPED_TRACE(width);
        PortDriveStatus here(width);
        here.add(Value(std::string(width, 'p'), 0));
        PortDriveStatus there(width);
        there.add(Value(std::string(width, 'L'), 0));
        // Afterwards each bit has a pull-up and an L, and the L wins.
        here.merge(there);
        EXPECT_EQ(here.resolve(), Value(std::string(width, 'L'), 0));
        EXPECT_EQ(here.pin(0).total(), 2);
    }
}

TEST(PortDriveStatus, WidthsMustAgree)
{
    PortDriveStatus census(4);
    // The message gives the width of the added Value first and that of the census second; for a
    // merge the census's own width comes first.
    expect_error([&] { census.add(Value("HL", 0)); },
        "*** ERROR: mismatch between Port and PortDriveStatus sizes; 2 vs 4");
    expect_error([&] { census.merge(PortDriveStatus(3)); },
        "*** ERROR: mismatch between PortDriveStatus sizes; 4 vs 3");
    EXPECT_THROW(PortDriveStatus(256), Error);
    EXPECT_THROW(PortDriveStatus(-1), Error);
}

TEST(PortDriveStatus, AFullCensusRefusesTheWholeDriver)
{
    const char* const too_many = "*** ERROR: Maximum size of a a network is reached. Max 255 ports per net.";
    PortDriveStatus census(2);
    for (int i = 0; i < 255; ++i)
        census.add(Value("zz", 0));
    // The limit must stop the driver before any pin counts it, otherwise the pins would disagree
    // on their totals.
    expect_error([&] { census.add(Value("HH", 0)); }, too_many);
    EXPECT_EQ(census.pin(0).total(), 255);
    EXPECT_EQ(census.pin(1).total(), 255);

    PortDriveStatus other(2);
    other.add(Value("LL", 0));
    expect_error([&] { census.merge(other); }, too_many);
    EXPECT_EQ(census.pin(0).total(), 255);
    // If the refused merge had been counted, this would read "LL".
    EXPECT_EQ(census.resolve().to_string(), "zz");
}

TEST(PortDriveStatus, CopiesAreIndependentAndMovesLeaveEmpty)
{
    for (int width : {4, 20}) {
        SCOPED_TRACE(width);
        PortDriveStatus original(width);
        original.add(Value('H', width));
        PortDriveStatus copy(original);
        copy.add(Value('H', width));
        EXPECT_EQ(original.pin(0).total(), 1);
        EXPECT_EQ(copy.pin(0).total(), 2);

        // Assignment replaces the counters instead of adding to them, so the total drops from 2
        // back to 1.
        copy = original;
        EXPECT_EQ(copy.pin(0).total(), 1);

        PortDriveStatus moved(std::move(copy));
        EXPECT_EQ(moved.pin(0).high(), 1);
        // Reading the source after the move is intended: it must be left with width 0 and resolve
        // to a Value of width 0.
        EXPECT_EQ(copy.width(), 0);
        EXPECT_EQ(copy.resolve().width(), 0);
    }
}
