/*
 * Checks how a line splits into port name and value around its single equal sign, and with which
 * message it is refused otherwise.
 */
#include "TestSequence/PortAssignment.h"

#include "Error.h"

#include <gtest/gtest.h>

TEST(PortAssignment, ParsesOrRefusesTheLine)
{
    struct Case {
        const char* line;
        const char* port;
        const char* value;
        // Null when the line must parse; in the refused rows port and value are null instead.
        const char* message;
    } cases[] = {
        {"clk = H", "clk", "H", nullptr},
        {"u1.d=1F", "u1.d", "1F", nullptr},
        {"=H", "", "H", nullptr},
        {"a = f(x)", "a", "f(x)", nullptr},
        {"clk=", nullptr, nullptr, "Too few equal signs in port assignment: 'clk='"},
        {"clk", nullptr, nullptr, "Too few equal signs in port assignment: 'clk'"},
        {"a=b=c", nullptr, nullptr, "Too many equal signs in port assignment: 'a=b=c'"},
    };
    for (const Case& c : cases) {
        try {
            PortAssignment assignment(c.line, "why");
            EXPECT_FALSE(c.message) << c.line;
            if (c.port) {
                EXPECT_EQ(assignment.port_name(), c.port) << c.line;
                EXPECT_EQ(assignment.value(), c.value) << c.line;
                EXPECT_EQ(assignment.comment_text(), "why") << c.line;
            }
        } catch (const Error& e) {
            // Leaves the test at once, because comparing a std::string with a null message below
            // would be undefined.
            ASSERT_TRUE(c.message) << c.line << ": " << e.message;
            EXPECT_EQ(e.message, c.message);
        }
    }
}
