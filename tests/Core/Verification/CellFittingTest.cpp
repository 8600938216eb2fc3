/*
 * Checks how a cell's text is fitted to a port: an input is cut or filled at its high end to the
 * port's exact width, while an expected text is only ever cut.
 */
#include "Verification/CellFitting.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    const char* text;
    int width;
    const char* expected;
};

TEST(CellFitting, InputCellsFitThePortWidth)
{
    // For "z1" the digit becomes LLLH and z stays one level, which makes five; the undefined z
    // then turns the sixth into U.
    const FitCase cases[] = {
        {"a hex digit expands and keeps its last level", "1", 1, "H"},
        {"a hex digit expands to four levels", "1", 4, "LLLH"},
        {"a defined level is filled with L", "H", 4, "LLLH"},
        {"an undefined level is filled with U", "z", 4, "UUUz"},
        {"a pull level counts as undefined", "p", 3, "UUp"},
        {"an empty cell drives all L", "", 4, "LLLL"},
        {"blanks and tabs are trimmed first", " \tHL \n", 2, "HL"},
        {"a longer text keeps its last levels", "HLLHL", 3, "LHL"},
        {"hex anywhere expands the whole text", "z1", 6, "UzLLLH"},
        {"an exact fit stays as written", "hLzX", 4, "hLzX"},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fit_input_text(c.text, c.width), c.expected) << c.name;
}

TEST(CellFitting, ExpectedCellsAreCutButNeverPadded)
{
    // Lower-case x stays one character at any width, while X expands like a digit, to four. A text
    // left shorter than the output keeps its length.
    const FitCase cases[] = {
        {"a lone x stays a wildcard", "x", 8, "x"},
        {"upper-case X is four wildcards", "X", 8, "xxxx"},
        {"four wildcards are cut to a narrower output", "X", 2, "xx"},
        {"a hex digit expands", "A", 4, "HLHL"},
        {"a longer text keeps its last levels", "HHLL", 2, "LL"},
        {"a shorter text is not padded", "HL", 4, "HL"},
        {"levels keep their case", "h", 1, "h"},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fit_expected_text(c.text, c.width), c.expected) << c.name;
}

} // namespace
