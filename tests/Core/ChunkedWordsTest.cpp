#include "ChunkedWords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Growth one word at a time adds each chunk to those before it: every word
// keeps its value, and exactly the reserved chunks are held.
TEST(ChunkedWordsTest, GrowingWordByWordKeepsEveryWordAndHoldsOnlyReservedChunks)
{
    ChunkedWords words;
    EXPECT_FALSE(words.holds(0));
    const std::size_t count = 10000;
    for (std::size_t i = 0; i < count; ++i) {
        words.reserve(i + 1);
        words.store(i, i * 0x9E3779B97F4A7C15ULL);
    }
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(words.load(i), i * 0x9E3779B97F4A7C15ULL) << "word " << i;
    // Chunks of 8, 16, ... words: eleven of them hold 8 * (2^11 - 1) words.
    const std::size_t capacity = 8 * ((std::size_t(1) << 11) - 1);
    EXPECT_TRUE(words.holds(capacity - 1));
    EXPECT_FALSE(words.holds(capacity));
}

TEST(ChunkedWordsTest, OneLargeReserveMatchesGrowthInSteps)
{
    ChunkedWords words;
    words.reserve(100);
    words.reserve(5000);
    words.store(4999, 7);
    words.store(0, 3);
    EXPECT_EQ(words.load(4999), 7u);
    EXPECT_EQ(words.load(0), 3u);
    EXPECT_TRUE(words.holds(8 * ((std::size_t(1) << 10) - 1) - 1));
    EXPECT_FALSE(words.holds(8 * ((std::size_t(1) << 10) - 1)));
}
