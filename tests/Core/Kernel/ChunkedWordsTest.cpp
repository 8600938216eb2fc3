#include "Kernel/ChunkedWords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

std::uint64_t pattern(std::size_t i, std::uint64_t seed)
{
    return (i + 1) * 0x9E3779B97F4A7C15ULL ^ seed;
}

}

// Growth one word at a time goes through the small blocks into the pooled
// ones: every word keeps its value, and exactly the reserved words are held.
TEST(ChunkedWordsTest, GrowingWordByWordKeepsEveryWordAndHoldsOnlyReservedBlocks)
{
    ChunkedWords words;
    EXPECT_FALSE(words.holds(0));
    const std::size_t count = 10000;
    for (std::size_t i = 0; i < count; ++i) {
        words.reserve(i + 1);
        words.store(i, pattern(i, 0));
    }
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(words.load(i), pattern(i, 0)) << "word " << i;
    // Up to the next whole block of 64 words.
    EXPECT_TRUE(words.holds(10047));
    EXPECT_FALSE(words.holds(10048));
}

// Appends, rewrites of earlier words and reserves of every size, against
// a plain vector, with the blocks, the directory and the cursor checked
// after every step.
TEST(ChunkedWordsTest, AgreesWithAPlainVectorOfWords)
{
    ChunkedWords words;
    std::vector<std::uint64_t> model;
    std::mt19937 random(20261214);
    for (int step = 0; step < 30000; ++step) {
        const unsigned choice = random() % 100;
        if (choice < 70) {
            words.append(model.size(), pattern(model.size(), step));
            model.push_back(pattern(model.size(), step));
        } else if (choice < 95 && !model.empty()) {
            const std::size_t i = random() % model.size();
            model[i] = pattern(i, step);
            words.store(i, model[i]);
        } else {
            const std::size_t count = model.size() + random() % (random() % 8 == 0 ? 20000 : 100);
            words.reserve(count);
            ASSERT_TRUE(count == 0 || words.holds(count - 1)) << "step " << step;
        }
        ASSERT_TRUE(model.empty() || words.load(model.size() - 1) == model.back()) << "step " << step;
        ASSERT_EQ(words.check(), "") << "step " << step;
    }
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(words.load(i), model[i]) << "word " << i;
}

TEST(ChunkedWordsTest, OneLargeReserveMatchesGrowthInSteps)
{
    ChunkedWords words;
    words.reserve(5);
    EXPECT_TRUE(words.holds(7));
    EXPECT_FALSE(words.holds(8));
    words.reserve(5000);
    words.store(4999, 7);
    words.store(0, 3);
    words.store(63, 5);
    words.store(64, 6);
    EXPECT_EQ(words.load(4999), 7u);
    EXPECT_EQ(words.load(0), 3u);
    EXPECT_EQ(words.load(63), 5u);
    EXPECT_EQ(words.load(64), 6u);
    EXPECT_TRUE(words.holds(5055));
    EXPECT_FALSE(words.holds(5056));
}

// Stores that grow side by side share the pool's slabs, blocks interleaved;
// one store's blocks going back (on another thread, as when the GUI closes
// a circuit that a run recorded) leaves the others' words as they were, and
// the slabs are freed once all their blocks are back (ASan sees the rest).
TEST(ChunkedWordsTest, StoresGrowingSideBySideKeepTheirOwnWords)
{
    const std::size_t stores = 5;
    // Far beyond one slab of blocks.
    const std::size_t count = 40000;
    std::vector<std::unique_ptr<ChunkedWords>> all;
    for (std::size_t s = 0; s < stores; ++s)
        all.push_back(std::make_unique<ChunkedWords>());
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t s = 0; s < stores; ++s) {
            all[s]->reserve(i + 1);
            all[s]->store(i, pattern(i, s));
        }
    std::thread([&all] { all[2].reset(); }).join();
    all[0].reset();
    for (std::size_t s : {1, 3, 4})
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(all[s]->load(i), pattern(i, s)) << "store " << s << " word " << i;
}

// Stores made and destroyed over and over, as a program that loads one
// circuit after another does, give their slabs back: what the pool holds
// stays at the few slabs in use.
TEST(ChunkedWordsTest, SlabsGoBackWhenTheirStoresAreGone)
{
    const std::size_t before = WordBlockPool::bytes_held();
    for (int round = 0; round < 300; ++round) {
        std::vector<std::unique_ptr<ChunkedWords>> stores;
        for (int s = 0; s < 4; ++s) {
            stores.push_back(std::make_unique<ChunkedWords>());
            stores.back()->reserve(5000);
        }
    }
    EXPECT_LE(WordBlockPool::bytes_held(), before + (std::size_t(2) << 20));
}
