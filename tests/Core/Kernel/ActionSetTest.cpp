#include "Kernel/ActionSet.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/KernelParts.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

class ActionSetTest : public ::testing::Test {
protected:
    // Offers the action as the next entry of the list, as the simulator does,
    // and keeps it unless it repeats one.
    bool offer(const EvalAction& action)
    {
        list.emplace_back(action);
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
    ActionList list;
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
        EXPECT_EQ(set.contains_or_add(c.action, list, list.size()), c.repeats) << c.name;
        set.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_FALSE(set.contains_or_add(list[i], list, i));
    }
}

TEST_F(ActionSetTest, ManyActionsWhileTheListMovesThenClear)
{
    std::deque<Net> nets;
    for (int i = 0; i < 3000; ++i)
        nets.emplace_back(format_string("n%d", i), 1);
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
        nets.emplace_back(format_string("n%zu", i), 1);
    ASSERT_FALSE(offer(EvalAction(&net, &port, Value("H", 0))));
    list.emplace_back(EvalAction(&other_net, &port, Value("H", 0)));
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

// Lists offered as the simulator offers them: through the quick first try,
// or straight to the full one; repeats dropped (a same-time list) or left
// in place (a list being run); every action of a destroyed net cancelled,
// as the simulator does when it forgets the net; now and then a clear.
// Every answer is checked against a search of the earlier positions, and
// the filter and chains against the list after every step.
TEST_F(ActionSetTest, AgreesWithASearchOfTheEarlierPositions)
{
    std::deque<Net> nets;
    for (int i = 0; i < 150; ++i)
        nets.emplace_back(format_string("n%d", i), 1);
    // Nets whose actions were cancelled post nothing more until the next clear.
    std::vector<bool> forgotten(nets.size(), false);
    Port* const drivers[] = {&port, &other_port};
    const char* const levels[] = {"H", "L", "Z"};
    std::mt19937 random(20261214);
    const auto candidate = [&] {
        if (random() % 8 == 0)
            return EvalAction(&source, random() % 2 ? source.out : nullptr);
        std::size_t n = random() % nets.size();
        while (forgotten[n])
            n = (n + 1) % nets.size();
        return EvalAction(&nets[n], drivers[random() % 2], Value(levels[random() % 3], 0));
    };
    std::size_t longest = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned choice = random() % 1000;
        if (choice < 4) {
            set.clear();
            list.clear();
            forgotten.assign(nets.size(), false);
        } else if (choice < 9) {
            const std::size_t n = random() % nets.size();
            forgotten[n] = true;
            for (EvalAction& action : list)
                if (action.net() == &nets[n])
                    action.cancel();
        } else {
            list.emplace_back(candidate());
            const std::size_t position = list.size() - 1;
            bool expected = false;
            for (std::size_t p = 0; p < position && !expected; ++p)
                expected = list[p] == list.back();
            const bool quick = random() % 2 == 0 && set.add_if_first(list.back(), position);
            const bool repeats = !quick && set.contains_or_add(list.back(), list, position);
            ASSERT_EQ(repeats, expected) << "step " << step << ", position " << position;
            if (repeats && random() % 2 == 0)
                list.pop_back();
        }
        longest = std::max(longest, list.size());
        ASSERT_EQ(set.check(list, list.size()), "") << "step " << step;
    }
    EXPECT_GT(longest, 8 * ActionSet::few) << "the chains grew several times";
}
