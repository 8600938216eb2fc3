/*
 * Pushes actions at times spread over the whole int range and checks that they come back one block
 * at a time, earliest block first. Inside a block the actions keep their push order, so the times
 * in it need not be sorted, while earliest_time() still gives the smallest.
 */
#include "ActionBlocks.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, Port*>> timed_ports(const std::vector<ActionBlocks::Timed>& actions)
{
    std::vector<std::pair<int, Port*>> result;
    for (const ActionBlocks::Timed& timed : actions)
        result.emplace_back(timed.time, timed.action.port());
    return result;
}

}

TEST(ActionBlocksTest, BlocksComeInTimeOrderEachInPushOrder)
{
    static_assert(ActionBlocks::block_size == 2048);
    Net net("n", 1);
    Port p0(1, PortDirection::Input, "p0");
    Port p1(1, PortDirection::Input, "p1");
    Port p2(1, PortDirection::Input, "p2");
    Port p3(1, PortDirection::Input, "p3");
    Port* const ports[] = {&p0, &p1, &p2, &p3};
    ActionBlocks blocks;
    EXPECT_TRUE(blocks.empty());
    const auto push = [&](int time, int port) { blocks.push(time, EvalAction(&net, ports[port], Value("H", 0))); };
    // Negative times round down to their block, not toward zero: -1 and -2048 share the block from
    // -2048 to -1, and -2049 falls into the one before.
    push(4100, 0);
    push(-1, 1);
    push(2047, 2);
    push(-2048, 3);
    push(4096, 1);
    push(0, 0);
    push(INT_MIN, 2);
    push(INT_MAX, 3);
    push(-2049, 0);

    const std::vector<std::pair<int, std::vector<std::pair<int, Port*>>>> expected{
        {INT_MIN, {{INT_MIN, ports[2]}}},
        {-2049, {{-2049, ports[0]}}},
        {-2048, {{-1, ports[1]}, {-2048, ports[3]}}},
        {0, {{2047, ports[2]}, {0, ports[0]}}},
        {4096, {{4100, ports[0]}, {4096, ports[1]}}},
        {INT_MAX, {{INT_MAX, ports[3]}}},
    };
    // The same vector goes to each call, so take_first() has to replace its contents, not append.
    std::vector<ActionBlocks::Timed> taken;
    for (const auto& [earliest, actions] : expected) {
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.first_block(), ActionBlocks::block_of(earliest));
        EXPECT_EQ(blocks.earliest_time(), earliest);
        blocks.take_first(taken);
        EXPECT_EQ(timed_ports(taken), actions) << "block of t=" << earliest;
    }
    EXPECT_TRUE(blocks.empty());

    // Pushed into the block just cleared, the second action has to come out alone.
    push(10, 0);
    blocks.clear();
    EXPECT_TRUE(blocks.empty());
    push(10, 1);
    blocks.take_first(taken);
    EXPECT_EQ(timed_ports(taken), (std::vector<std::pair<int, Port*>>{{10, ports[1]}}));
}
