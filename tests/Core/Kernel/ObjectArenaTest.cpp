#include "Kernel/ObjectArena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

// Sizes no class of the library has, so that blocks freed by other tests
// cannot stand between these.
namespace {
constexpr std::size_t odd_size = 3000;
constexpr std::size_t other_size = 3032;
}

// Fresh blocks follow one another in the order asked for; a freed block is
// handed out again for its own size only; the bytes in use count rounded
// sizes; what is larger than the arena's largest block round-trips through
// the heap without counting.
TEST(ObjectArenaTest, CutsBlocksInOrderAndReusesFreedOnesBySize)
{
    const std::size_t before = ObjectArena::bytes_in_use();
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(static_cast<char*>(ObjectArena::allocate(odd_size)));
    // At most one chunk boundary lies among eight blocks of 3,008 bytes.
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i)
        adjacent += blocks[i] == blocks[i - 1] + 3008;
    EXPECT_GE(adjacent, 6);
    for (char* block : blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(ObjectArena::bytes_in_use(), before + 8 * 3008);

    ObjectArena::release(blocks[3], odd_size);
    void* other = ObjectArena::allocate(other_size);
    EXPECT_NE(other, blocks[3]);
    EXPECT_EQ(ObjectArena::allocate(odd_size), blocks[3]);

    void* large = ObjectArena::allocate(100000);
    std::memset(large, 0x5a, 100000);
    ObjectArena::release(large, 100000);

    ObjectArena::release(other, other_size);
    for (char* block : blocks)
        ObjectArena::release(block, odd_size);
    EXPECT_EQ(ObjectArena::bytes_in_use(), before);
}

// Threads that allocate and free at once never get overlapping blocks: each
// fills its blocks with its own pattern and finds it intact before freeing.
TEST(ObjectArenaTest, ThreadsNeverShareABlock)
{
    const std::size_t before = ObjectArena::bytes_in_use();
    auto work = [](unsigned char mark) {
        for (int round = 0; round < 200; ++round) {
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < 50; ++i) {
                const std::size_t size = 16 + 16 * static_cast<std::size_t>((round + i) % 20);
                auto* block = static_cast<unsigned char*>(ObjectArena::allocate(size));
                std::memset(block, mark, size);
                blocks.push_back(block);
            }
            for (int i = 0; i < 50; ++i) {
                const std::size_t size = 16 + 16 * static_cast<std::size_t>((round + i) % 20);
                for (std::size_t b = 0; b < size; ++b)
                    ASSERT_EQ(blocks[i][b], mark);
                ObjectArena::release(blocks[i], size);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned char mark = 1; mark <= 4; ++mark)
        threads.emplace_back(work, mark);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ObjectArena::bytes_in_use(), before);
}
