#include "Kernel/ChunkQueue.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

// Counts the elements alive, so that every one made is destroyed once.
struct Tracked {
    explicit Tracked(int value, int& alive)
        : value(value)
        , alive(alive)
    {
        ++alive;
    }
    Tracked(const Tracked&) = delete;
    ~Tracked() { --alive; }

    int value;
    int& alive;
};

std::vector<int> contents(const ChunkQueue<Tracked, 4>& queue)
{
    std::vector<int> values;
    queue.for_each([&values](const Tracked& element) { values.push_back(element.value); });
    return values;
}

}

// Appends and removals in every phase across chunk boundaries (chunks of
// four here) keep the order of a plain deque and the invariants of the
// chain; each element is destroyed once, by its removal or by the queue's
// end. Random runs, then, from empty, a fixed pattern that empties the
// queue inside a chunk and at its end and grows it over several chunks.
TEST(ChunkQueueTest, KeepsTheOrderOfADequeAndDestroysEachElementOnce)
{
    int alive = 0;
    {
        ChunkQueue<Tracked, 4> queue;
        std::deque<int> model;
        EXPECT_TRUE(queue.empty());
        ASSERT_EQ(queue.check(), "") << "before the first chunk";
        int next = 0;
        const auto step = [&](int appends, int removals) {
            for (int i = 0; i < appends; ++i) {
                queue.emplace_back(next, alive);
                model.push_back(next++);
                ASSERT_EQ(queue.back().value, model.back());
                ASSERT_EQ(queue.check(), "") << "after appending " << model.back();
            }
            for (int i = 0; i < removals && !model.empty(); ++i) {
                ASSERT_EQ(queue.front().value, model.front());
                queue.pop_front();
                model.pop_front();
                ASSERT_EQ(queue.check(), "") << "with " << model.size() << " left";
            }
            ASSERT_EQ(queue.empty(), model.empty());
            ASSERT_EQ(contents(queue), std::vector<int>(model.begin(), model.end()));
            ASSERT_EQ(alive, static_cast<int>(model.size()));
        };
        std::mt19937 random(20261214);
        for (int run = 0; run < 500; ++run)
            ASSERT_NO_FATAL_FAILURE(step(static_cast<int>(random() % 11), static_cast<int>(random() % 11)));
        const int pattern[][2] = {{0, INT_MAX}, {1, 1}, {3, 3}, {4, 4}, {5, 2}, {9, 5}, {2, 9}, {7, 3}, {6, 0}};
        for (const auto& [appends, removals] : pattern)
            ASSERT_NO_FATAL_FAILURE(step(appends, removals));
        EXPECT_GT(alive, 4) << "the queue ends holding several chunks";
    }
    EXPECT_EQ(alive, 0);
}
