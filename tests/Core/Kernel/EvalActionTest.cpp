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

// A text update keeps a narrow text in the action and a wide one on the
// heap: either way equality, copies and moves keep the text, and texts that
// differ only in case are equal but no copy of each other.
TEST(EvalActionTest, TextsInPlaceAndOnTheHeapKeepTheirValue)
{
    for (const int width : {1, 8, EvalAction::inline_width, EvalAction::inline_width + 1, 16, 40}) {
        const std::string upper = std::string(static_cast<std::size_t>(width - 1), 'Z') + "H";
        const std::string lower = std::string(static_cast<std::size_t>(width - 1), 'z') + "h";
        const std::string other = std::string(static_cast<std::size_t>(width - 1), 'Z') + "L";
        Net net("bus", width);
        Port driver(width, PortDirection::Output, "a");
        const EvalAction first(&net, &driver, Value(upper, 0));
        const EvalAction same(&net, &driver, Value(upper, 0));
        const EvalAction in_lower_case(&net, &driver, Value(lower, 0));
        const EvalAction differing(&net, &driver, Value(other, 0));
        const std::string name = "width " + std::to_string(width);
        EXPECT_EQ(first.value().to_string(), upper) << name;
        EXPECT_TRUE(first == same && first.is_copy_of(same)) << name;
        EXPECT_TRUE(first == in_lower_case && in_lower_case == first) << name;
        EXPECT_FALSE(first.is_copy_of(in_lower_case) || in_lower_case.is_copy_of(first)) << name;
        EXPECT_FALSE(first == differing || first.is_copy_of(differing)) << name;
        EXPECT_FALSE(first == EvalAction(&net, &driver, Value(upper + "H", 0))) << name;

        EvalAction copy(first);
        EvalAction moved(std::move(copy));
        EvalAction assigned;
        assigned = moved;
        EXPECT_EQ(moved.value().to_string(), upper) << name;
        EXPECT_TRUE(assigned.is_copy_of(first)) << name;
        assigned = std::move(moved);
        assigned = differing;
        EXPECT_EQ(assigned.value().to_string(), other) << name;
        assigned.cancel();
        EXPECT_TRUE(assigned.is_cancelled()) << name;
        EXPECT_EQ(assigned.value().to_string(), other) << name;
    }
}
