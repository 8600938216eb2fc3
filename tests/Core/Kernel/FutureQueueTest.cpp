#include "Kernel/FutureQueue.h"

#include "Circuit/Net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Actions told apart by the number their value carries.
class Tagged {
public:
    EvalAction action(int tag)
    {
        Value value(20);
        value.set_int(tag);
        return EvalAction(&_net, nullptr, value);
    }
    static int tag_of(const EvalAction& action) { return action.value().to_int(); }
    static std::vector<int> tags_of(const ActionList& actions)
    {
        std::vector<int> tags;
        for (const EvalAction& action : actions)
            tags.push_back(tag_of(action));
        return tags;
    }

private:
    Net _net{"n", 20};
};

// What the queue must answer: the tags pushed for each time, in push order.
class ReferenceQueue {
public:
    void push(int time, int tag) { _pushed[time].push_back(tag); }
    bool empty() const { return _pushed.empty(); }
    bool holds(int time) const { return _pushed.count(time) > 0; }
    // The earliest time above `after`, or none.
    bool earliest_above(std::int64_t after, int& time) const
    {
        const auto next = after < INT_MIN ? _pushed.begin() : _pushed.upper_bound(static_cast<int>(after));
        if (next == _pushed.end())
            return false;
        time = next->first;
        return true;
    }
    std::vector<int> take(int time)
    {
        auto entry = _pushed.extract(time);
        return entry ? std::move(entry.mapped()) : std::vector<int>{};
    }

private:
    std::map<int, std::vector<int>> _pushed;
};

int clamp_time(std::int64_t time)
{
    return static_cast<int>(std::clamp<std::int64_t>(time, INT_MIN, INT_MAX));
}

}

// Random pushes near the present, far after it, before it and at the ends of
// the time range, with runs going on from the present (as a run does, with
// take_next, where nothing waits at the present) and restarting from the
// earliest time, in three rounds after a clear; every answer is checked
// against a plain list, and the queue's invariants after every step.
TEST(FutureQueueTest, AgreesWithAPlainListOfTimedActions)
{
    Tagged tagged;
    FutureQueue queue;
    ReferenceQueue reference;
    std::mt19937 random(20261214);
    std::int64_t present = 0;
    int tag = 0;
    const auto take = [&](int time, const char* how, bool going_on = false) {
        ActionList& taken = going_on ? queue.take_next(time) : queue.take(time);
        ASSERT_EQ(Tagged::tags_of(taken), reference.take(time)) << how << " t=" << time << " after tag " << tag;
        queue.give_back(taken);
        present = time;
    };
    for (int step = 0; step < 30000; ++step) {
        if (step % 10000 == 0) {
            // A fresh start, as when the simulator is reset: the far blocks,
            // which the invariants walk at every step, stay a few thousand.
            queue.clear();
            reference = ReferenceQueue();
            present = 0;
        }
        const unsigned choice = random() % 100;
        if (choice < 60) {
            std::int64_t offset;
            if (choice < 35)
                offset = static_cast<int>(random() % 40);
            else if (choice < 50)
                offset = static_cast<int>(random() % 20000) - 2000;
            else if (choice < 58)
                offset = static_cast<std::int64_t>(random() % 4'000'000) - 100'000;
            else
                offset = (random() % 2 ? INT_MAX : INT_MIN) - present + static_cast<int>(random() % 5000) - 2500;
            const int time = clamp_time(present + offset);
            queue.push(time, tagged.action(tag));
            reference.push(time, tag);
            ++tag;
        } else if (choice < 95) {
            int expected = 0;
            int time = 0;
            const bool any = reference.earliest_above(present, expected);
            ASSERT_EQ(queue.earliest_after_present(time), any) << "after tag " << tag;
            if (any) {
                ASSERT_EQ(time, expected);
                // As a run goes on from a step, which leaves nothing at the
                // present, when nothing was pushed for it since.
                const bool going_on = !reference.holds(static_cast<int>(present));
                take(time, going_on ? "going on" : "after the present", going_on);
            }
        } else {
            int expected = 0;
            int time = 0;
            const bool any = reference.earliest_above(std::int64_t{INT_MIN} - 1, expected);
            ASSERT_EQ(queue.earliest(time), any);
            if (any) {
                ASSERT_EQ(time, expected);
                take(time, "earliest");
            }
        }
        ASSERT_EQ(queue.empty(), reference.empty());
        ASSERT_EQ(queue.check(), "") << "step " << step;
    }
    int time = 0;
    while (queue.earliest(time)) {
        take(time, "draining");
        ASSERT_EQ(queue.check(), "") << "draining t=" << time;
    }
    EXPECT_TRUE(reference.empty());
}

// The next time is looked for in the rest of the bitmap's word of the
// present, then in the next word (which may be the ring's first, as the ring
// wraps), then beyond; a time found in a word must not hide an earlier one.
TEST(FutureQueueTest, FindsTheNextTimeInEveryWordOfTheBitmapAfterThePresent)
{
    const int ring = FutureQueue::ring_size;
    struct Case {
        int present;
        std::vector<int> later;
    };
    const std::vector<Case> cases{
        {100, {101, 102}},                  // the present's word
        {127, {128, 191}},                  // the present's last, then the next word
        {120, {130, 150}},                  // the next word only
        {64, {128, 300}},                   // the present's word empty beyond it
        {ring - 3, {ring + 2, ring + 70}},  // the next word across the ring's wrap
        {ring - 64, {ring + 1}},            // the present first in the last word
        {10, {200, 3000}},                  // two and more words on
        {1000, {5'000'000}},                // after the ring, in the far blocks
        {ring + 5, {ring + 6, 2 * ring}},   // a present after the ring's first wrap
    };
    Tagged tagged;
    FutureQueue queue;
    for (const Case& c : cases) {
        queue.clear();
        queue.push(c.present, tagged.action(c.present & 0xffff));
        for (int time : c.later)
            queue.push(time, tagged.action(time & 0xffff));
        int time = 0;
        ASSERT_TRUE(queue.earliest(time));
        ASSERT_EQ(time, c.present);
        queue.give_back(queue.take(time));
        for (int expected : c.later) {
            ASSERT_TRUE(queue.earliest_after_present(time)) << "after " << c.present;
            ASSERT_EQ(time, expected) << "after " << c.present;
            ActionList& taken = queue.take_next(time);
            ASSERT_EQ(Tagged::tags_of(taken), std::vector<int>{expected & 0xffff});
            queue.give_back(taken);
        }
        EXPECT_FALSE(queue.earliest_after_present(time)) << "after " << c.present;
        EXPECT_EQ(queue.check(), "");
    }
}

TEST(FutureQueueTest, ListsEveryActionInTimeOrderAndReachesThemAll)
{
    Tagged tagged;
    FutureQueue queue;
    queue.push(100, tagged.action(1));
    queue.give_back(queue.take(100));
    const std::vector<std::pair<int, int>> pushes{
        {5'000'000, 2}, {150, 3}, {-7, 4}, {150, 5}, {5'000'000, 6}, {INT_MAX, 7}, {-7, 8}, {INT_MIN, 9},
    };
    for (const auto& [time, tag] : pushes)
        queue.push(time, tagged.action(tag));
    std::vector<std::pair<int, int>> listed;
    for (const auto& [time, action] : queue.in_time_order())
        listed.emplace_back(time, Tagged::tag_of(*action));
    const std::vector<std::pair<int, int>> expected{
        {INT_MIN, 9}, {-7, 4}, {-7, 8}, {150, 3}, {150, 5}, {5'000'000, 2}, {5'000'000, 6}, {INT_MAX, 7},
    };
    EXPECT_EQ(listed, expected);

    queue.for_each([](EvalAction& action) {
        if (Tagged::tag_of(action) == 2)
            action.cancel();
    });
    ActionList& taken = queue.take(5'000'000);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_TRUE(taken[0].is_cancelled()) << "a cancelled action keeps its place";
    EXPECT_EQ(Tagged::tag_of(taken[0]), 2);
    EXPECT_FALSE(taken[1].is_cancelled());
    queue.give_back(taken);
    EXPECT_EQ(queue.check(), "");
}

TEST(FutureQueueTest, ClearEmptiesEveryPart)
{
    Tagged tagged;
    FutureQueue queue;
    for (int time : {-50, 3, 100'000, INT_MAX})
        queue.push(time, tagged.action(time & 0xffff));
    queue.clear();
    EXPECT_TRUE(queue.empty());
    int time = 0;
    EXPECT_FALSE(queue.earliest(time));
    EXPECT_TRUE(queue.in_time_order().empty());
    queue.push(-50, tagged.action(1));
    ASSERT_TRUE(queue.earliest(time));
    EXPECT_EQ(time, -50);
}
