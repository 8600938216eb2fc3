/*
 * Tests single vector lines: parsing them against a header, refusing bad ones and editing the
 * cells afterwards. The header settles how many fields a line needs, whether one of them is the
 * delta time and which columns are reversed. A vector refers to its header by address, so the
 * header has to live longer. Times beyond the signed 32-bit range are refused in a line but capped
 * when set in code.
 */
#include "TestSequence/TestVector.h"

#include "Error.h"
#include "TestSequence/TestSequenceFileReader.h"
#include "TestSequence/TestVectorHeader.h"

#include <gtest/gtest.h>

static TestVectorHeader header_of(const char* line)
{
    return TestVectorHeader(TestSequenceFileReader::tokens(line), 1, "");
}

static TestVector vector_of(const std::string& line, const TestVectorHeader& header)
{
    return TestVector(TestSequenceFileReader::tokens(line), 7, header, "");
}

// Cells as "text" with a leading "~" when the cell was written reversed.
static std::string describe(const std::vector<TestVectorField>& cells)
{
    std::string text;
    for (const TestVectorField& f : cells)
        text += (f.reversed ? "~" : "") + f.text + " ";
    return text;
}

TEST(TestVector, ParsesTimesAndCells)
{
    // A hex digit becomes four levels, highest first: 1 is LLLH and f is HHHH. ~C is HHLL turned
    // round to LLHH, with the mark kept. U and X stand for four levels each, a lower-case z for
    // one. Times are decimal even with leading zeros, so 0080 is 80, and letters after the number
    // are passed over, as in 12ns.
    TestVectorHeader plain = header_of("time a b => q");
    // Under ~q the digit 1, LLLH, is stored as HLLL; under r the digit 2 stays LLHL.
    TestVectorHeader delta = header_of("time a ==(dT)=> ~q r");
    struct Case {
        const TestVectorHeader& header;
        const char* line;
        int time;
        int delta_time;
        const char* inputs;
        const char* outputs;
    } cases[] = {
        {plain, "10 1 ~C 0", 10, 0, "LLLH ~LLHH ", "LLLL "},
        {plain, "10 U z X", 10, 0, "uuuu z ", "xxxx "},
        {plain, "10 ~ hL f", 10, 0, "~ hL ", "HHHH "},
        {plain, "0080 H L L", 80, 0, "H L ", "L "},
        {plain, "-5 H L L", -5, 0, "H L ", "L "},
        {plain, "12ns H L L", 12, 0, "H L ", "L "},
        // A reversed column holds its levels undone; a reversed cell in it
        // ends up in written order.
        {delta, "10 H 5 HL LH", 10, 5, "H ", "LH LH "},
        {delta, "10 H 0 ~HL LH", 10, 0, "H ", "~HL LH "},
        {delta, "10 H 07 1 2", 10, 7, "H ", "HLLL LLHL "},
    };
    for (const Case& c : cases) {
        TestVector vector = vector_of(c.line, c.header);
        EXPECT_EQ(vector.time(), c.time) << c.line;
        EXPECT_EQ(vector.delta_time(), c.delta_time) << c.line;
        EXPECT_EQ(vector.check_time(), c.time + c.delta_time) << c.line;
        EXPECT_EQ(describe(vector.inputs()), c.inputs) << c.line;
        EXPECT_EQ(describe(vector.outputs()), c.outputs) << c.line;
        EXPECT_EQ(vector.header(), &c.header) << c.line;
    }
}

TEST(TestVector, RefusesBadVectorLinesAtTheFirstFault)
{
    TestVectorHeader plain = header_of("time a b => q");
    TestVectorHeader delta = header_of("time a ==(dT)=> ~q r");
    // Lines with two faults show the order of the checks. A stray => is counted as a field before
    // its characters are looked at, and x10 is reported ahead of the P behind it. Cells are gone
    // through from left to right and the character is reported in lower case, hence 'p' for P, and
    // 'k' before = or N.
    struct Case {
        const TestVectorHeader& header;
        std::string line;
        const char* message;
    } cases[] = {
        {plain, "10 H L", "Error on line 7: Missing fields: 3 in header, 2 in vector."},
        {plain, "10 H L L L", "Error on line 7: Extraneous fields: 3 in header, 4 in vector."},
        {plain, "10 H L => L", "Error on line 7: Extraneous fields: 3 in header, 4 in vector."},
        {plain, "x10 H P L", "Error on line 7: First column must be a number: 'x10' is not."},
        {plain, "- H L L", "Error on line 7: First column must be a number: '-' is not."},
        {plain, "10 P L H", "Error on line 7: Illegal character in vector: 'p'."},
        {plain, "10 H k= N", "Error on line 7: Illegal character in vector: 'k'."},
        {delta, "10 H -5 L L", "Error on line 7: Illegal character in vector: '-'."},
        {delta, "10 H x5 L L", "Error on line 7: delta-time-specification not an integer: 'x5'"},
        {delta, "10 H 99999999999 L L", "Error on line 7: delta-time-specification not an integer: '99999999999'"},
        // Times that a signed 32-bit integer cannot hold are refused, not wrapped.
        {plain, "2147483648 H L L", "Error on line 7: Time is out of range: '2147483648'."},
        {plain, "99999999999999999999999 H L L", "Error on line 7: Time is out of range: '99999999999999999999999'."},
        {delta, "2147483600 H 100 L L", "Error on line 7: Time plus delta time is out of range: 2147483600 + 100."},
    };
    for (const Case& c : cases) {
        try {
            vector_of(c.line, c.header);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message) << c.line;
        }
    }
    // Both lie exactly on the limit: 2147483600 + 47 is 2147483647, whereas adding 100 goes 53
    // past it.
    EXPECT_EQ(vector_of("2147483647 H L L", plain).time(), 2147483647);
    EXPECT_EQ(vector_of("2147483600 H 47 L L", delta).check_time(), 2147483647);
}

TEST(TestVector, EditsCellsAndMovesThemByTheHeadersRule)
{
    TestVectorHeader header = header_of("time a b => x y");
    // The cells are LLLH, ~LLHH, LLHL and LLHH. Setting a value counts inputs from 0, while the
    // moves take table columns, with the separator at 3, x at 4 and y at 5.
    TestVector vector = vector_of("5 1 ~C 2 3", header);
    vector.set_input_value(1, "HHHH");
    EXPECT_TRUE(vector.input(1).reversed) << "a new value keeps the reversal";

    // These are the first and last cells of the inputs and of the outputs, so all four stay where
    // they are.
    vector.move_cell_left(1);
    vector.move_cell_right(2);
    vector.move_cell_left(4);
    vector.move_cell_right(5);
    EXPECT_EQ(describe(vector.inputs()) + "| " + describe(vector.outputs()), "LLLH ~HHHH | LLHL LLHH ");

    // The reversal travels with its cell.
    vector.move_cell_right(1);
    vector.move_cell_left(5);
    EXPECT_EQ(describe(vector.inputs()) + "| " + describe(vector.outputs()), "~HHHH LLLH | LLHH LLHL ");

    // The inputs become z, ~HHHH, LLLH and lose the last. The outputs become LLHH, u, LLHL, x and
    // lose the first, so it is the u that is then set to H.
    vector.insert_input(0, "z");
    vector.add_output("x", true);
    vector.insert_output(1, "u", false);
    vector.remove_input(2);
    vector.remove_output(0);
    vector.set_output_value(0, "H");
    EXPECT_EQ(describe(vector.inputs()) + "| " + describe(vector.outputs()), "z ~HHHH | H LLHL x ");
    EXPECT_TRUE(vector.output(2).is_net);

    TestVector edited(3);
    EXPECT_EQ(edited.input_count(), 0);
    EXPECT_EQ(edited.header(), nullptr);
    edited.move_cell_left(2); // no header: nothing to decide by
    // The sum would be 2147484000, which a signed 32-bit integer can't hold.
    edited.set_time(2147483000);
    edited.set_delta_time(1000);
    EXPECT_EQ(edited.check_time(), 2147483647) << "saturates";
}
