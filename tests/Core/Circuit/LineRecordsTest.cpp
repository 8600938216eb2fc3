/*
 * Checks the records made from Unit, Net, Port and Pin statements. A statement is split into
 * words, and the record's constructor takes these with a line number and file path, fills its
 * fields and throws Error on bad arguments. The message test picks the record type by keyword and
 * compares the error text; the others build records directly and read their fields or the warning
 * they print.
 */
#include "Circuit/NetLine.h"
#include "Circuit/PinLine.h"
#include "Circuit/PortLine.h"
#include "Circuit/UnitLine.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Names = std::vector<std::string>;

static Names tokens_of(const std::string& statement)
{
    Names tokens;
    // Empty pieces are skipped, so extra spaces add no tokens; the keyword stays as the first
    // token.
    for (const std::string& token : split(statement, ' '))
        if (!token.empty())
            tokens.push_back(token);
    return tokens;
}

// Builds the record of a statement and gives the message it throws, or "".
template <class Record>
static std::string message_of(const std::string& statement)
{
    try {
        // Construction alone is under test; the 7 and the path reappear in the expected messages.
        Record record(tokens_of(statement), 7, "dir/f.ctc");
    } catch (const Error& error) {
        return error.message;
    }
    return std::string();
}

static std::string message_of_statement(const std::string& statement)
{
    // The statement needs at least one word, as front() on an empty vector is undefined.
    const std::string keyword = tokens_of(statement).front();
    if (keyword == "Unit")
        return message_of<UnitLine>(statement);
    if (keyword == "Net")
        return message_of<NetLine>(statement);
    if (keyword == "Port")
        return message_of<PortLine>(statement);
    // Any other keyword is taken as a Pin statement.
    return message_of<PinLine>(statement);
}

TEST(LineRecords, ArgumentChecksGiveTheirMessagesInOrder)
{
    struct Case {
        const char* statement;
        const char* message;
    };
    // Where a statement has two errors the order of checks shows: "Port input 8x bus" reports the
    // size, and only with a valid size is the direction reported. Pin accepts "input" as it
    // stands. The array size 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits and
    // pass the range check if it were narrowed first.
    const Case cases[] = {
        {"Unit Inv", "Error on line 7, in file dir/f.ctc: Unit takes at least 2 arguments: Unit <type> <name>"},
        {"Unit Inv a", ""},
        {"Net n", "Error in dir/f.ctc:7: Net needs a name and at least one port: Net <name> <ports...>"},
        {"Net n u1.out u2.a u1.out", "Error in dir/f.ctc:7: Repeated port: 'u1.out'."},
        {"Port Input 8", "Error on line 7, in file dir/f.ctc: Port takes at least 3 arguments: Port <direction> <size> "
                         "<name>"},
        {"Port Input 8x bus", "Error on line 7, in file dir/f.ctc: port size must be a number. '8x' is not."},
        {"Port input 8x bus", "Error on line 7, in file dir/f.ctc: port size must be a number. '8x' is not."},
        {"Port input 8 bus",
         "Error on line 7, in file dir/f.ctc: port direction must Input or Output, 'input' is neither."},
        {"Port Input +8 bus", ""},
        {"Port Inout 4 a b", ""},
        {"Pin Input", "Error on line 7, in file dir/f.ctc: Pin takes at least 2 arguments: Pin <direction> <name>"},
        {"Pin input clk", ""},
        {"Unit Inv a[65537]",
         "Error on line 7, in file dir/f.ctc: array size must be a number from 0 to 65536, 'a[65537]' is not."},
        {"Unit Inv a[4294967296]",
         "Error on line 7, in file dir/f.ctc: array size must be a number from 0 to 65536, 'a[4294967296]' is not."},
        {"Unit Inv x a[123456789012345678901234567890]",
         "Error on line 7, in file dir/f.ctc: array size must be a number from 0 to 65536, "
         "'a[123456789012345678901234567890]' is not."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_of_statement(c.statement), c.message) << c.statement;
}

TEST(LineRecords, UnitExpandsArrayNamesOnly)
{
    struct Case {
        const char* statement;
        Names names;
    };
    // A name expands only if it ends in one bracketed number after a plain name or one with a list
    // like (a,b); a dot, an equals sign or a second bracket keeps it whole. Leading zeros are
    // allowed, so [02] gives two names, and [0] gives none.
    const Case cases[] = {
        {"Unit Inv a[3]", {"a[0]", "a[1]", "a[2]"}},
        {"Unit Inv a[0]", {}},
        {"Unit Inv a[3]x", {"a[3]x"}},
        {"Unit Inv a.b[2]", {"a.b[2]"}},
        {"Unit Inv [2]", {"[2]"}},
        {"Unit Inv a[]", {"a[]"}},
        {"Unit Inv a[1][2]", {"a[1][2]"}},
        {"Unit Inv x b[2] y", {"x", "b[0]", "b[1]", "y"}},
        {"Unit Inv g(a,b)[02]", {"g(a,b)[0]", "g(a,b)[1]"}},
        {"Unit Inv g(delay=5)[2]", {"g(delay=5)[2]"}},
    };
    for (const Case& c : cases) {
        const UnitLine record(tokens_of(c.statement), 1, "f.ctc");
        EXPECT_EQ(record.type, "Inv") << c.statement;
        EXPECT_EQ(record.names, c.names) << c.statement;
    }
    // 65536 is the largest size accepted, and as indices start at 0 the last name is r[65535].
    const UnitLine largest(tokens_of("Unit Inv r[65536]"), 1, "f.ctc");
    ASSERT_EQ(largest.names.size(), 65536u);
    EXPECT_EQ(largest.names.back(), "r[65535]");
}

TEST(LineRecords, FieldsComeFromTheirTokens)
{
    const PortLine port(tokens_of("Port Output 16 addr data"), 3, "a.ctc");
    EXPECT_EQ(port.direction, "Output");
    // The size is checked to be a number but kept as text.
    EXPECT_EQ(port.size, "16");
    EXPECT_EQ(port.names, (Names{"addr", "data"}));
    EXPECT_EQ(port.line_number, 3);
    EXPECT_EQ(port.file_path, "a.ctc");
    EXPECT_TRUE(port.comment_is_empty());

    const PinLine pin(tokens_of("Pin Input clk q(ztr=off)"), 4, "a.ctc");
    EXPECT_EQ(pin.direction, "Input");
    EXPECT_EQ(pin.names, (Names{"clk", "q(ztr=off)"}));

    const NetLine net(tokens_of("Net n u1.out u2.a"), 5, "a.ctc");
    EXPECT_EQ(net.name, "n");
    EXPECT_EQ(net.ports, (Names{"u1.out", "u2.a"}));
}

TEST(LineRecords, NetWithOnePortWarnsAndIsKept)
{
    // Must exist before the record is built, since the constructor itself writes the warning.
    CapturedDiagnostics diagnostics;
    const NetLine net(tokens_of("Net n u1.out"), 12, "lib/x.ctc");
    EXPECT_EQ(net.ports, (Names{"u1.out"}));
    // Two ports give no warning; the exact comparison below would show a second one.
    const NetLine quiet(tokens_of("Net n u1.out u2.a"), 13, "lib/x.ctc");
    EXPECT_EQ(diagnostics.text(),
              "*** WARNING lib/x.ctc:12: Only one port in Net. May indicate missing net name.\n");
}

TEST(LineRecords, FindSharedPortGivesTheFirstInThisLinesOrder)
{
    const NetLine a(tokens_of("Net a p q r"), 1, "f.ctc");
    const NetLine b(tokens_of("Net b r s p"), 2, "f.ctc");
    const NetLine c(tokens_of("Net c x y"), 3, "f.ctc");
    // Both nets hold p and r. Net a lists p first and net b lists r first, so the answer depends
    // on whose ports are walked.
    EXPECT_EQ(a.find_shared_port(b), "p");
    EXPECT_EQ(b.find_shared_port(a), "r");
    EXPECT_EQ(a.find_shared_port(c), "");
}
