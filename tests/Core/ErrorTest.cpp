#include "Error.h"

#include "Support/CommaLocale.h"

#include <gtest/gtest.h>

TEST(Error, FormatsAndCutsAt2047Characters)
{
    std::string long_text(3000, 'a');
    long_text[2046] = 'b';
    long_text[2047] = 'c';
    Error e("%s", long_text.c_str());
    ASSERT_EQ(e.message.size(), 2047u);
    EXPECT_EQ(e.message, long_text.substr(0, 2047));

    EXPECT_EQ(Error("n=%d %s", 42, "x").message, "n=42 x");
    EXPECT_EQ(Error().message, "");
}

TEST(Error, KindsCarryTheirOwnFields)
{
    PortNotFound nf("a.b");
    EXPECT_EQ(nf.port_name, "a.b");
    EXPECT_EQ(nf.message, "Cannot find the port: 'a.b'");

    try {
        throw ErrorWithPos(7, 0, "bad %s", "token");
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "");
    }
    ErrorWithPos p(7, 3, "bad %s", "token");
    EXPECT_EQ(p.text, "bad token");
    EXPECT_EQ(p.line, 7);
    EXPECT_EQ(p.column, 3);

    EXPECT_EQ(PortDeleted().message, "Port is deleted");
}

TEST(Error, NumbersIgnoreTheUserLocale)
{
    CommaLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(Error("%.1f us", 1.5).message, "1.5 us") << locale.name();
}
