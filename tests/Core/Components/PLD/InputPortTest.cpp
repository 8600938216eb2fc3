/*
 * Checks the expression leaf that reads an input pin, plain or inverted. The fixture gives one pin
 * a short history, and the cases read it through the leaf at chosen times, ask what it depends on,
 * and compare its trace output.
 */
#include "Components/PLD/InputPort.h"

#include "Circuit/Pin.h"
#include "Error.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <string>

// An input pin without a net reads its own history: H from 0, L from 10, u from 20.
class InputPortTest : public testing::Test {
protected:
    InputPortTest()
    {
        pin.set_value(Value('H', 1), 0);
        pin.set_value(Value('L', 1), 10);
        pin.set_value(Value('u', 1), 20);
    }

    Pin pin{PortDirection::Input, "_OE"};
};

TEST_F(InputPortTest, ReadsThePinNegatedWhenInverted)
{
    InputPort plain(&pin, false);
    InputPort inverted(&pin, true);
    // A change counts from its own time on, so t=10 already reads L. Before the first entry, at
    // t=-1, the level is u, and inverting u gives u again.
    const std::pair<int, std::string> cases[] = {{5, "HL"}, {10, "LH"}, {25, "uu"}, {-1, "uu"}};
    for (const auto& [time, levels] : cases) {
        EXPECT_EQ(plain.value(time).to_string(), levels.substr(0, 1)) << "t=" << time;
        EXPECT_EQ(inverted.value(time).to_string(), levels.substr(1, 1)) << "t=" << time;
    }
}

TEST_F(InputPortTest, DependsOnlyOnItsPinAndIsOneProduct)
{
    Pin other(PortDirection::Input, "IA");
    InputPort term(&pin, false);
    EXPECT_TRUE(term.depends_on_port(&pin));
    EXPECT_FALSE(term.depends_on_port(&other));
    EXPECT_FALSE(term.depends_on_feedback(nullptr));
    EXPECT_FALSE(term.is_constant());
    EXPECT_EQ(term.product_term_count(), 1);
}

TEST_F(InputPortTest, RefusesAMissingPin)
{
    EXPECT_NO_THROW(InputPort(&pin, true).check_resolved());
    try {
        // The constructor accepts a null pin; it is check_resolved that refuses it.
        InputPort(nullptr, false).check_resolved();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "No port is defined in InputPort");
    }
}

TEST_F(InputPortTest, PrintsItsPinAndLevel)
{
    TLog::enable();
    CapturedTraces traces;
    InputPort(&pin, true).print(5);
    InputPort(&pin, false).print(5);
    // The printed level is the one after the inversion: at t=5 the pin is H, so the inverted leaf
    // shows L.
    EXPECT_EQ(traces.text(),
              "[Inverted]InputPort '_OE': L\nInputPort '_OE': H\n");
}
