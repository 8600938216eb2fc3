#include "Kernel/EvalAction.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An update of the net by one of the drivers, its value as text or packed.
struct Driven {
    std::string text;
    bool packed;
};

}

// A bus driver posts its value packed where it has the word, and as text
// elsewhere: whichever form each update has, they are equal exactly when
// their texts are (levels compared regardless of case), and a copy (which
// a cycle of far actions may hand over instead) only when spelled alike.
TEST(EvalActionTest, PackedAndTextUpdatesCompareByTheirLevels)
{
    struct Case {
        Driven first;
        Driven second;
        bool equal;
        bool copy;
    };
    const Case cases[] = {
        {{"LLLLHHHHLHLHLHLH", true}, {"LLLLHHHHLHLHLHLH", true}, true, true},
        {{"LLLLHHHHLHLHLHLH", true}, {"LLLLHHHHLHLHLHLH", false}, true, true},
        {{"LLLLHHHHLHLHLHLH", true}, {"LLLLHHHHLHLHLHLL", true}, false, false},
        {{"LLLLHHHHLHLHLHLH", true}, {"LLLLHHHHLHLHLHLL", false}, false, false},
        {{"UUUUUUUUUUUUUUUU", true}, {"uuuuuuuuuuuuuuuu", true}, true, false},
        {{"UUUUUUUUUUUUUUUU", true}, {"uuuuuuuuuuuuuuuu", false}, true, false},
        // No packed form: lower case among L and H.
        {{"lLLLHHHHLHLHLHLH", false}, {"LLLLHHHHLHLHLHLH", true}, true, false},
        {{"ZZZZZZZZZZZZZZZZ", false}, {"UUUUUUUUUUUUUUUU", true}, false, false},
    };
    Net net("bus", 16);
    Port driver(16, PortDirection::Output, "a");
    Port other(16, PortDirection::Output, "b");
    const auto action = [&net](Port& port, const Driven& driven) {
        if (!driven.packed)
            return EvalAction(&net, &port, Value(driven.text, 0));
        ValueHistory::Packed word{};
        EXPECT_TRUE(PackedLevels::pack(driven.text.c_str(), 16, word.payload)) << driven.text;
        return EvalAction(&net, &port, word);
    };
    for (const Case& c : cases) {
        const std::string name = c.first.text + (c.first.packed ? " packed, " : ", ") + c.second.text
            + (c.second.packed ? " packed" : "");
        const EvalAction first = action(driver, c.first);
        const EvalAction second = action(driver, c.second);
        EXPECT_EQ(first.value().to_string(), c.first.text) << name;
        EXPECT_EQ(first == second, c.equal) << name;
        EXPECT_EQ(second == first, c.equal) << name;
        EXPECT_EQ(first.is_copy_of(second), c.copy) << name;
        EXPECT_EQ(second.is_copy_of(first), c.copy) << name;
        EXPECT_FALSE(action(other, c.first) == second) << name;
    }
}
