#include "Kernel/ChunkedWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uint64_t pattern(std::size_t i, std::uint64_t seed)
{
    return (i + 1) * 0x9E3779B97F4A7C15ULL ^ seed;
}

// A word through append_without_call, and through append where it refuses
// it (a block to reach or to widen): the words must come back as appended.
// Whether it took the word is returned.
bool append_without_call_first(ChunkedWords& words, std::size_t i, std::uint64_t word)
{
    if (words.append_without_call(i, word))
        return true;
    words.append(i, word);
    return false;
}

// load_two gives the words load gives wherever both lie in one block, and
// declines only where the second begins one: at 8, 16 and 32 (the small
// blocks) and every 128 words from 64 on (the pooled ones).
void expect_pairs_as_loaded(const ChunkedWords& words, const std::vector<std::uint64_t>& expected,
                            const std::string& what)
{
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        const std::size_t next = i + 1;
        const bool begins_block = next == 8 || next == 16 || next == 32 || (next >= 64 && (next - 64) % 128 == 0);
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        ASSERT_EQ(words.load_two(i, first, second), !begins_block) << what << ", word " << i;
        if (!begins_block) {
            ASSERT_EQ(first, expected[i]) << what << ", word " << i;
            ASSERT_EQ(second, expected[next]) << what << ", word " << next;
        }
    }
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
    expect_pairs_as_loaded(words, model, "wide words");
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

namespace {

// A history-like word: a time in the high half, a small value in the low.
std::uint64_t entry(std::uint32_t time, std::uint32_t value)
{
    return (std::uint64_t(time) << 32) | value;
}

}

// Words kept narrow come back whole, wherever their times lie (across the
// sign bit of a signed time, across the wrap of 32 bits); a word that does
// not fit, by its value or by a time too far on, moves its block (a small
// one too) to the wide form without losing a word written before it, and so
// do rewrites;
// with eight low bits, with twelve, and with seventeen (a base for each
// quarter of a block, and low bits that the offset's shift overlaps).
TEST(ChunkedWordsTest, NarrowBlocksGiveBackEveryWordAndWidenForOneThatDoesNotFit)
{
    struct Case {
        unsigned low_bits;
        std::uint32_t first_time;
        std::size_t misfit_at;
        std::uint64_t misfit;
    };
    const Case cases[] = {
        {8, 0, 5000, 0},                        // narrow throughout
        {8, 0x7FFFFF00u, 700, 0},               // times cross the sign bit
        {8, 0xFFFFF000u, 3000, 0},              // times wrap past 2^32
        {8, 1000, 130, entry(1000 + 3 * 130, 0x1234)},      // a value too wide
        {8, 1000, 2500, entry(1000 + (1u << 24) + 7, 1)},   // a time too far on
        {8, 1000, 64, entry(1000, 0x100)},      // the first word of a block
        {8, 1000, 20, entry(1000 + 3 * 20, 0x100)},         // in a small block
        {8, 1000, 8, entry(1000 + (1u << 24) + 7, 1)},      // beginning a small block
        {12, 0xFFFFF000u, 5000, 0},
        {12, 1000, 130, entry(1000 + 3 * 130, 0x1000)},
        {12, 1000, 2500, entry(1000 + (1u << 20) + 7, 1)},
        {17, 0xFFFFF000u, 5000, 0},
        {17, 1000, 130, entry(1000 + 3 * 130, 1u << 17)},
        {17, 1000, 40, entry(1000 + 3 * 40 + (1u << 15), 1)},   // too far on in a small block
        {17, 1000, 2500, entry(1000 + 3 * 2500 + (1u << 15), 1)},     // too far on within a quarter
        {17, 1000, 2528, entry(1000 + 3 * 2528 + (1u << 20), 0x1FFFF)}, // begins a quarter too far on
    };
    for (const Case& c : cases) {
        ChunkedWords words;
        words.set_narrow_low_bits(c.low_bits);
        std::vector<std::uint64_t> expected;
        for (std::size_t i = 0; i < 4000; ++i) {
            const std::uint32_t value = static_cast<std::uint32_t>(i * 37) % (1u << c.low_bits);
            const std::uint64_t word =
                i == c.misfit_at ? c.misfit : entry(c.first_time + 3 * static_cast<std::uint32_t>(i), value);
            // A word that widens its block needs a call: refused in place.
            ASSERT_FALSE(append_without_call_first(words, i, word) && i == c.misfit_at && c.misfit != 0)
                << c.low_bits << " low bits, misfit at " << i;
            expected.push_back(word);
        }
        // Rewrites in place, narrow and not, as a history replaces entries.
        for (std::size_t i : {std::size_t(10), std::size_t(30), std::size_t(70), std::size_t(200), std::size_t(3999)}) {
            expected[i] = entry(c.first_time + 3 * static_cast<std::uint32_t>(i), i == 200 || i == 30 ? 0xABCDu : 2u);
            words.store(i, expected[i]);
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(words.load(i), expected[i])
                << c.low_bits << " low bits, first time " << c.first_time << ", word " << i;
        expect_pairs_as_loaded(words, expected, std::to_string(c.low_bits) + " low bits");
        ASSERT_EQ(words.check(), "") << c.low_bits << " low bits, misfit at " << c.misfit_at;
    }
}

// With eight low bits, words whose low half is below 8 (the code of L, H or
// a lower-case level) and whose times lie less than 2^13 above their
// block's base are kept in 16 bits. A word that does not fit moves its block
// to 32 bits when it fits there, else to 64, without losing a word written
// before it, and so do rewrites; the blocks after it start in the form it
// moved to.
TEST(ChunkedWordsTest, SixteenBitBlocksGiveBackEveryWordAndMoveToAWiderFormForOneThatDoesNotFit)
{
    struct Case {
        const char* what;
        std::uint32_t first_time;
        std::uint32_t step;
        std::size_t misfit_at;
        std::uint64_t misfit;
    };
    const auto at = [](std::size_t i) { return 1000 + 50 * static_cast<std::uint32_t>(i); };
    const Case cases[] = {
        {"16 bits throughout", 1000, 50, 5000, 0},
        {"times wrap past 2^32", 0xFFFFF000u, 50, 5000, 0},
        {"a block's times span more than the offset", 1000, 70, 5000, 0},
        {"a code of 8: to 32 bits", 1000, 50, 130, entry(at(130), 8)},
        {"a time too far on for 16 bits: to 32", 1000, 50, 2500, entry(at(2500) + 8192, 1)},
        {"a value of 256: to 64 bits", 1000, 50, 130, entry(at(130), 0x100)},
        {"a time too far on for 32 bits: to 64", 1000, 50, 2500, entry(at(2500) + (1u << 24), 1)},
        {"beginning a pooled block", 1000, 50, 64, entry(at(64), 8)},
        {"in a small block", 1000, 50, 20, entry(at(20), 0x100)},
        {"beginning a small block", 1000, 50, 8, entry(at(8), 8)},
    };
    for (const Case& c : cases) {
        ChunkedWords words;
        std::vector<std::uint64_t> expected;
        for (std::size_t i = 0; i < 4000; ++i) {
            const std::uint64_t word = i == c.misfit_at
                ? c.misfit
                : entry(c.first_time + c.step * static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i * 5) % 8);
            ASSERT_FALSE(append_without_call_first(words, i, word) && i == c.misfit_at && c.misfit != 0)
                << c.what << ", misfit at " << i;
            expected.push_back(word);
        }
        // Rewrites in place, in 16 bits and not, as a history replaces entries.
        for (std::size_t i : {std::size_t(10), std::size_t(30), std::size_t(70), std::size_t(200), std::size_t(3999)}) {
            const std::uint32_t value = i == 200 || i == 30 ? 0xABu : 2u;
            expected[i] = entry(c.first_time + c.step * static_cast<std::uint32_t>(i), value);
            words.store(i, expected[i]);
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(words.load(i), expected[i]) << c.what << ", word " << i;
        expect_pairs_as_loaded(words, expected, c.what);
        ASSERT_EQ(words.check(), "") << c.what;
    }
}

// A run after a clear appends from the start again with earlier times: the
// narrow blocks take the new times as their base instead of widening, so
// run after run the memory stays that of narrow words.
TEST(ChunkedWordsTest, RewritingFromTheStartWithEarlierTimesStaysNarrow)
{
    const std::size_t stores = 8;
    const std::size_t count = std::size_t(1) << 16;
    struct Case {
        unsigned low_bits;
        unsigned value_bits;
    };
    // The values of the first take 16 bits.
    for (const Case c : {Case{8, 3}, Case{8, 8}, Case{12, 12}, Case{17, 17}}) {
        const unsigned low_bits = c.low_bits;
        const unsigned value_bits = c.value_bits;
        const auto value = [value_bits](std::size_t i, std::size_t s) {
            return static_cast<std::uint32_t>(i * 37 + s) % (1u << value_bits);
        };
        std::vector<std::unique_ptr<ChunkedWords>> all;
        const std::size_t before = WordBlockPool::bytes_held();
        for (std::uint32_t run = 0; run < 3; ++run) {
            const std::uint32_t first_time = run == 0 ? 1000000 : 1000 * run;
            for (std::size_t s = 0; s < stores; ++s) {
                if (run == 0) {
                    all.push_back(std::make_unique<ChunkedWords>());
                    all.back()->set_narrow_low_bits(low_bits);
                }
                for (std::size_t i = 0; i < count; ++i)
                    all[s]->append(i, entry(first_time + 5 * static_cast<std::uint32_t>(i), value(i, s)));
            }
            for (std::size_t s = 0; s < stores; ++s)
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_EQ(all[s]->load(i), entry(first_time + 5 * static_cast<std::uint32_t>(i), value(i, s)))
                        << low_bits << " low bits, run " << run << " store " << s << " word " << i;
            // In 16 bits, the words take 1 MiB; in 32, 2 MiB; wide, they
            // would take 4 MiB.
            EXPECT_LE(WordBlockPool::bytes_held(), before + (std::size_t(value_bits == 3 ? 2 : 3) << 20))
                << low_bits << " low bits, values of " << value_bits << ", run " << run;
        }
    }
}

// Words that stop fitting for a while (a value the narrow form cannot
// hold, a long pause) widen the blocks they fall in and a few after them;
// once the words fit again, new blocks are narrow again, so the memory stays
// near that of narrow words. Every word comes back.
TEST(ChunkedWordsTest, BlocksTurnNarrowAgainOnceTheWordsFitAgain)
{
    const std::size_t count = std::size_t(1) << 19;
    for (unsigned low_bits : {8u, 17u}) {
        const std::size_t before = WordBlockPool::bytes_held();
        ChunkedWords words;
        words.set_narrow_low_bits(low_bits);
        std::vector<std::uint64_t> expected;
        std::uint32_t time = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A stretch of misfits early on and a single long gap later.
            const bool misfit = i >= 3000 && i < 4000 && i % 10 == 0;
            time += i == 300000 ? (1u << 25) : 5;
            expected.push_back(entry(time, misfit ? 1u << low_bits : static_cast<std::uint32_t>(i) % 7));
            words.append(i, expected.back());
        }
        ASSERT_EQ(words.check(), "") << low_bits << " low bits";
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(words.load(i), expected[i]) << low_bits << " low bits, word " << i;
        // Narrow, the words take 2 MiB; wide, they would take 4 MiB.
        EXPECT_LE(WordBlockPool::bytes_held(), before + (std::size_t(3) << 20)) << low_bits << " low bits";
    }
}

// A reader on another thread, following the published count, sees every
// word as written while the writer's blocks move to a wider form (with
// eight low bits, from 32 bits to 64 and from 16 to 32 and 64, and with
// seventeen and a base for each quarter).
TEST(ChunkedWordsTest, AReaderSeesEveryPublishedWordWhileBlocksWiden)
{
    struct Case {
        std::size_t misfit_at;
        unsigned low_bits;
        // Of the values that fit, and of the misfits.
        unsigned value_bits;
        unsigned misfit_bits;
    };
    const std::size_t count = 20000;
    for (const Case c : {Case{64, 8, 8, 8}, Case{100, 8, 8, 8}, Case{5000, 8, 8, 8}, Case{19999, 8, 8, 8},
                         Case{100, 8, 3, 3}, Case{5000, 8, 3, 3}, Case{100, 8, 3, 8}, Case{5000, 8, 3, 8},
                         Case{64, 17, 17, 17}, Case{5000, 17, 17, 17}}) {
        ChunkedWords words;
        words.set_narrow_low_bits(c.low_bits);
        std::atomic<std::size_t> published{0};
        const auto word_at = [c](std::size_t i) {
            const std::uint32_t value = static_cast<std::uint32_t>(i * 37) % (1u << c.value_bits);
            const bool misfit = i >= c.misfit_at && i % 3 == 0;
            return entry(7 * static_cast<std::uint32_t>(i), misfit ? 1u << c.misfit_bits : value);
        };
        std::thread reader([&] {
            std::size_t seen = 0;
            while (seen < count) {
                const std::size_t n = published.load(std::memory_order_acquire);
                for (std::size_t i = seen == 0 ? 0 : seen - 1; i < n; ++i)
                    ASSERT_EQ(words.load(i), word_at(i)) << "word " << i;
                seen = n;
            }
        });
        for (std::size_t i = 0; i < count; ++i) {
            words.append(i, word_at(i));
            published.store(i + 1, std::memory_order_release);
        }
        reader.join();
    }
}
