/*
 * Checks the logic operations on whole values and the per-level tables against the same expected
 * results, so both routes must agree. The two-operand tests walk one shared list of tables,
 * including the one for mismatched widths, so a row added there is covered by all of them. NOT has
 * its own strings.
 */
#include "Logic.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows and columns of the truth tables below, in this order.
const std::string levels = "LHuzxpn";

struct TruthTable {
    const char* name;
    Value (*operation)(const Value&, const Value&);
    const Logic::LevelTable& level_table;
    // Under AND, rows[0][2] is L with u and gives 'L', while rows[1][2] is H with u and gives 'u'.
    const char* rows[7]; // rows[a][b] for the operands levels[a], levels[b]
};

const TruthTable tables[] = {
    {"AND", Logic::bitwise_and, Logic::and_table, {"LLLLLLL", "LHuHHHH", "Luuuuuu", "LHuHHHH", "LHuHHHH", "LHuHHHH", "LHuHHHH"}},
    {"NAND", Logic::bitwise_nand, Logic::nand_table, {"HHHHHHH", "HLuLLLL", "Huuuuuu", "HLuLLLL", "HLuLLLL", "HLuLLLL", "HLuLLLL"}},
    {"OR", Logic::bitwise_or, Logic::or_table, {"LHuLLLL", "HHHHHHH", "uHuuuuu", "LHuLLLL", "LHuLLLL", "LHuLLLL", "LHuLLLL"}},
    {"NOR", Logic::bitwise_nor, Logic::nor_table, {"HLuHHHH", "LLLLLLL", "uLuuuuu", "HLuHHHH", "HLuHHHH", "HLuHHHH", "HLuHHHH"}},
    {"XOR", Logic::bitwise_xor, Logic::xor_table, {"LHuLLLL", "HLuLLLL", "uuuuuuu", "LLuLLLL", "LLuLLLL", "LLuLLLL", "LLuLLLL"}},
    {"XNOR", Logic::bitwise_xnor, Logic::xnor_table, {"HLuHHHH", "LHuHHHH", "uuuuuuu", "HHuHHHH", "HHuHHHH", "HHuHHHH", "HHuHHHH"}},
};

// All 49 operand pairs side by side in two 49-bit values, so one call covers
// the whole table and the wide storage too.
void expect_table(const TruthTable& table, const std::string& a_levels, const std::string& b_levels)
{
    std::string a_text;
    std::string b_text;
    for (char a : a_levels)
        for (char b : b_levels) {
            a_text.push_back(a);
            b_text.push_back(b);
        }
    const Value result = table.operation(Value(a_text, 0), Value(b_text, 0));
    // A wrong width ends this helper here, before char_at is asked for positions that may not
    // exist.
    ASSERT_EQ(result.width(), 49);
    for (int i = 0; i < 49; ++i) {
        // The second operand varies fastest, so i = 9 is row 1, column 2: H with u.
        EXPECT_EQ(result.char_at(i), table.rows[i / 7][i % 7])
            << table.name << " of " << a_text[i] << " and " << b_text[i];
        EXPECT_EQ(table.level_table.of(a_text[i], b_text[i]), table.rows[i / 7][i % 7])
            << table.name << " of the levels " << a_text[i] << " and " << b_text[i];
    }
}

}

TEST(Logic, TwoOperandTruthTablesOverEveryLevel)
{
    for (const TruthTable& table : tables)
        expect_table(table, levels, levels);
}

TEST(Logic, OperandsAreReadInEitherCase)
{
    // The level strings must keep the order of the rows, since only the case may differ from the
    // expected tables.
    for (const TruthTable& table : tables)
        expect_table(table, "lhUZXPN", "LHuzxpn");
}

TEST(Logic, Not)
{
    EXPECT_EQ(Logic::bitwise_not(Value("LHuzxpnlU", 0)).to_string(), "HLuLLLLHu");
    EXPECT_EQ(Logic::bitwise_not(Value()).width(), 0);
    const std::string levels_in = "LHuzxpnlU";
    // Only u, in either case, stays undefined; z, x, p and n give L, as H does.
    const std::string levels_out = "HLuLLLLHu";
    for (std::size_t i = 0; i < levels_in.size(); ++i)
        EXPECT_EQ(Logic::not_level(levels_in[i]), levels_out[i]) << "NOT of the level " << levels_in[i];
}

TEST(Logic, MismatchedWidthsAreRefused)
{
    for (const TruthTable& table : tables) {
        SCOPED_TRACE(table.name);
        try {
            table.operation(Value("LH", 0), Value("LHL", 0));
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // tables run.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, "Mismatching value sizes. ");
        }
    }
}
