#include "Kernel/ActionBlocks.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The first block's actions as (time, cause port), in the order handed over.
std::vector<std::pair<int, Port*>> take_first(ActionBlocks& blocks)
{
    std::vector<std::pair<int, Port*>> result;
    blocks.take_first([&result](int time, const EvalAction& action) { result.emplace_back(time, action.port()); });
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
    for (const auto& [earliest, actions] : expected) {
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.first_block(), ActionBlocks::block_of(earliest));
        EXPECT_EQ(blocks.earliest_time(), earliest);
        EXPECT_EQ(take_first(blocks), actions) << "block of t=" << earliest;
    }
    EXPECT_TRUE(blocks.empty());

    push(10, 0);
    blocks.clear();
    EXPECT_TRUE(blocks.empty());
    push(10, 1);
    EXPECT_EQ(take_first(blocks), (std::vector<std::pair<int, Port*>>{{10, ports[1]}}));
}

// Pushes in rising time order go to one run, an earlier one starts a new
// run; blocks taken run by run must still come out in push order, and
// whole runs that are done must go without disturbing the rest. Checked
// against a plain map of blocks over a mix of rising runs (as sources
// post), clocks (two actions repeated at a period, kept as a cycle, some
// with a gap or period of 0, some broken off early or late, every other
// unbroken one pushed as a wave from its first, second or third edge on),
// jumps far ahead and a little back, and bursts of takes, with the
// invariants of the runs and their heap after every step.
TEST(ActionBlocksTest, RunsKeepTheOrderOfAPlainMapOfBlocks)
{
    Net net("n", 1);
    std::vector<std::unique_ptr<Port>> ports;
    for (int i = 0; i < 8; ++i)
        ports.push_back(std::make_unique<Port>(1, PortDirection::Input, "p"));
    ActionBlocks blocks;
    struct Pushed {
        int time;
        Port* port;
        int order;
    };
    std::map<int, std::vector<Pushed>> model;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const auto without_order = [](const std::vector<Pushed>& pushed) {
        std::vector<std::pair<int, Port*>> result;
        for (const Pushed& p : pushed)
            result.emplace_back(p.time, p.port);
        return result;
    };
    const auto take_and_compare = [&] {
        ASSERT_FALSE(blocks.empty());
        const auto first = model.begin();
        EXPECT_EQ(blocks.first_block(), first->first);
        int earliest = INT_MAX;
        for (const Pushed& p : first->second)
            earliest = std::min(earliest, p.time);
        EXPECT_EQ(blocks.earliest_time(), earliest);
        EXPECT_EQ(take_first(blocks), without_order(first->second)) << "block " << first->first;
        model.erase(first);
        ASSERT_EQ(blocks.check(), "") << "after taking a block";
    };
    const std::int64_t far = std::int64_t{1} << 27;
    std::int64_t time = 0;
    int order = 0;
    const auto push = [&](std::int64_t at, Port* port, int pushed) {
        blocks.push(static_cast<int>(at), EvalAction(&net, port, Value("H", 0)));
        model[ActionBlocks::block_of(static_cast<int>(at))].push_back({static_cast<int>(at), port, pushed});
    };
    const auto clock = [&] {
        Port* const edge[] = {ports[next(8)].get(), ports[next(8)].get()};
        const std::int64_t gap = next(3) == 0 ? 0 : next(1500);
        const std::int64_t period = gap + (next(3) == 0 ? 0 : next(3000));
        const std::uint32_t edges = next(200);
        const std::uint32_t broken = next(2) == 0 ? next(8) : edges;
        const int start = static_cast<int>(time);
        std::uint32_t i = 0;
        for (; i < edges && time < INT_MAX / 2; ++i) {
            const std::int64_t at = time + (i % 2 == 1 ? gap : 0);
            if (broken == edges && order % 2 == 0)
                model[ActionBlocks::block_of(static_cast<int>(at))].push_back({static_cast<int>(at), edge[i % 2], order + static_cast<int>(i)});
            else
                push(at, i == broken ? ports[next(8)].get() : edge[i % 2], order + static_cast<int>(i));
            if (i % 2 == 1)
                time += period;
        }
        if (broken == edges && order % 2 == 0) {
            const ActionBlocks::Cycle wave{start, gap, period, i, 0, EvalAction(&net, edge[0], Value("H", 0)),
                                           EvalAction(&net, edge[1], Value("H", 0))};
            const std::uint64_t from = std::min<std::uint64_t>(i, static_cast<std::uint64_t>(order / 2 % 3));
            for (std::uint64_t k = 0; k < from; ++k)
                blocks.push(static_cast<int>(wave.time_of(k)), EvalAction(wave.action_of(k)));
            blocks.push_wave(wave, from);
        }
        order += static_cast<int>(i);
    };
    for (int step = 0; step < 4000; ++step) {
        switch (next(10)) {
        case 3:
            clock();
            ASSERT_EQ(blocks.check(), "") << "step " << step;
            continue;
        case 0:
            // Far ahead, within the times there are.
            time = time < INT_MAX / 2 ? time + far + next(1000) * 4096 : next(1000);
            break;
        case 1:
            time = std::max<std::int64_t>(0, time - next(300) * ActionBlocks::block_size);
            break;
        case 2:
            for (std::uint32_t n = next(60); n > 0 && !model.empty(); --n)
                take_and_compare();
            continue;
        default:
            time += next(3000);
        }
        push(time, ports[next(8)].get(), order++);
        ASSERT_EQ(blocks.check(), "") << "step " << step;
    }
    std::vector<std::pair<int, Port*>> all;
    blocks.for_each([&all](int t, const EvalAction& action) { all.emplace_back(t, action.port()); });
    std::vector<Pushed> left;
    for (const auto& [number, pushed] : model)
        left.insert(left.end(), pushed.begin(), pushed.end());
    std::sort(left.begin(), left.end(), [](const Pushed& a, const Pushed& b) { return a.order < b.order; });
    EXPECT_EQ(all, without_order(left)) << "every action left, in push order";
    while (!model.empty())
        take_and_compare();
    EXPECT_TRUE(blocks.empty());
}

// A clock's repeats are handed over as copies of the actions it stored, so
// only an action spelled exactly alike may repeat one: h is equal to H as a
// value, but must come out as it was pushed.
TEST(ActionBlocksTest, ARepeatKeepsItsSpelling)
{
    Net net("n", 1);
    Port port(1, PortDirection::Input, "p");
    ActionBlocks blocks;
    const char* const levels[] = {"H", "L", "H", "L", "h", "L", "H", "L"};
    for (int i = 0; i < 8; ++i)
        blocks.push(10 * i, EvalAction(&net, &port, Value(levels[i], 0)));
    std::vector<std::string> taken;
    blocks.take_first([&taken](int, const EvalAction& action) { taken.push_back(action.value().to_string()); });
    EXPECT_EQ(taken, std::vector<std::string>(std::begin(levels), std::end(levels)));
    EXPECT_TRUE(blocks.empty());
}
