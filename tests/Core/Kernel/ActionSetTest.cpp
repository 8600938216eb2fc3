#include "Kernel/ActionSet.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class ActionSetTest : public ::testing::Test {
protected:
    // Offers the action as the next entry of the list, as the simulator does,
    // and keeps it unless it repeats one.
    bool offer(const EvalAction& action)
    {
        list.push_back(action);
        if (set.contains_or_add(list.back(), list, list.size() - 1)) {
            list.pop_back();
            return true;
        }
        return false;
    }

    Net net{"n", 1};
    Net other_net{"m", 1};
    Port port{1, PortDirection::Output, "p"};
    Port other_port{1, PortDirection::Output, "q"};
    WaveSource source{"s", 1, {}};
    ActionSet set;
    std::vector<EvalAction> list;
};

}

TEST_F(ActionSetTest, FindsExactlyTheEqualActions)
{
    Component* part = &source;
    Port* input = source.out;
    ASSERT_FALSE(offer(EvalAction(&net, &port, Value("H", 0))));
    ASSERT_FALSE(offer(EvalAction(part, input)));
    struct Case {
        const char* name;
        EvalAction action;
        bool repeats;
    };
    const Case cases[] = {
        {"same update", EvalAction(&net, &port, Value("H", 0)), true},
        {"same update, level in other case", EvalAction(&net, &port, Value("h", 0)), true},
        {"other value", EvalAction(&net, &port, Value("L", 0)), false},
        {"other width", EvalAction(&net, &port, Value("HH", 0)), false},
        {"other driver", EvalAction(&net, &other_port, Value("H", 0)), false},
        {"other net", EvalAction(&other_net, &port, Value("H", 0)), false},
        {"same evaluation", EvalAction(part, input), true},
        {"evaluation without a cause", EvalAction(part, nullptr), false},
    };
    for (const Case& c : cases) {
        const std::vector<EvalAction> before = list;
        EXPECT_EQ(set.contains_or_add(c.action, list, list.size()), c.repeats) << c.name;
        list = before;
        set.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_FALSE(set.contains_or_add(list[i], list, i));
    }
}

TEST_F(ActionSetTest, ManyActionsWhileTheListMovesThenClear)
{
    std::deque<Net> nets;
    for (int i = 0; i < 3000; ++i)
        nets.emplace_back("n" + std::to_string(i), 1);
    for (int round = 0; round < 2; ++round) {
        for (Net& each : nets)
            ASSERT_FALSE(offer(EvalAction(&each, &port, Value("H", 0)))) << each.name();
        for (Net& each : nets) {
            ASSERT_TRUE(offer(EvalAction(&each, &port, Value("H", 0)))) << each.name();
            ASSERT_FALSE(offer(EvalAction(&each, &port, Value("Z", 0)))) << each.name();
        }
        EXPECT_EQ(list.size(), 6000u);
        set.clear();
        list.clear();
    }
}

TEST_F(ActionSetTest, RepeatsAreFoundAcrossTheEndOfTheFirstPositions)
{
    // The first positions are checked by their filter and the later ones by
    // chains: a repeat is found whichever side its first action is on, and a
    // cancelled action (as the simulator leaves in a list) repeats nothing.
    std::deque<Net> nets;
    for (std::size_t i = 0; i < 2 * ActionSet::few; ++i)
        nets.emplace_back("n" + std::to_string(i), 1);
    ASSERT_FALSE(offer(EvalAction(&net, &port, Value("H", 0))));
    list.push_back(EvalAction(&other_net, &port, Value("H", 0)));
    list.back().cancel();
    for (std::size_t i = 0; i + 2 < ActionSet::few; ++i)
        ASSERT_FALSE(offer(EvalAction(&nets[i], &port, Value("H", 0)))) << i;
    ASSERT_TRUE(offer(EvalAction(&net, &port, Value("h", 0))));
    ASSERT_EQ(list.size(), ActionSet::few);
    ASSERT_FALSE(offer(EvalAction(&other_net, &port, Value("H", 0))));
    for (std::size_t i = ActionSet::few - 2; i < nets.size(); ++i)
        ASSERT_FALSE(offer(EvalAction(&nets[i], &port, Value("H", 0)))) << i;
    for (std::size_t i = 0; i < nets.size(); i += 3)
        EXPECT_TRUE(offer(EvalAction(&nets[i], &port, Value("H", 0)))) << i;
    EXPECT_TRUE(offer(EvalAction(&net, &port, Value("H", 0))));
    EXPECT_TRUE(offer(EvalAction(&other_net, &port, Value("H", 0))));
    EXPECT_FALSE(offer(EvalAction(&other_net, &port, Value("L", 0))));
}
