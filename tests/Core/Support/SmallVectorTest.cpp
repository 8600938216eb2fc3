/*
 * Compares SmallVector with std::vector as the reference, since both should behave alike wherever
 * the elements are kept. The first test applies the same random change to both and compares them
 * after each step; the second builds lists of chosen sizes and checks assignment, moving and
 * equality. The elements are pointers into one small array, used only for their addresses.
 */
#include "Support/SmallVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using List = SmallVector<int*, 2>;

int slots[8];

// A failed size check returns from this helper only, before front() and back() could be called on
// an empty list; the calling test goes on.
void expect_same(const List& list, const std::vector<int*>& reference)
{
    ASSERT_EQ(list.size(), reference.size());
    EXPECT_EQ(list.empty(), reference.empty());
    EXPECT_TRUE(list == reference);
    if (!reference.empty()) {
        EXPECT_EQ(list.front(), reference.front());
        EXPECT_EQ(list.back(), reference.back());
    }
}

}

// Every change crosses between the two places of the elements at some size:
// a random run of them against std::vector, with copies and moves of the
// list in either place on the way.
TEST(SmallVector, BehavesAsAVectorAcrossItsTwoPlaces)
{
    // The fixed seed repeats the same sequence on every run, so the step number in the trace is
    // enough to find a failure again.
    std::mt19937 random(7);
    List list;
    std::vector<int*> reference;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        int* element = &slots[random() % 8];
        switch (random() % 7) {
        case 0:
        case 1:
            list.push_back(element);
            reference.push_back(element);
            break;
        case 2: {
            // The extra one lets the position equal the size, which inserts at the end and also
            // works on an empty list.
            const std::size_t at = random() % (reference.size() + 1);
            EXPECT_EQ(*list.insert(list.begin() + at, element), element);
            reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), element);
            break;
        }
        case 3:
            if (!reference.empty()) {
                const std::size_t at = random() % reference.size();
                list.erase(list.begin() + at);
                reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 4:
            // With only eight distinct pointers, duplicates are common, so this checks that all
            // matches go and that the returned counts agree.
            EXPECT_EQ(erase(list, element), std::erase(reference, element));
            break;
        case 5: {
            List copy(list);
            expect_same(copy, reference);
            List moved(std::move(copy));
            expect_same(moved, reference);
            EXPECT_TRUE(copy.empty()) << "a moved-from list is left empty and usable";
            copy.push_back(element);
            EXPECT_EQ(copy.size(), 1u);
            list = moved;
            break;
        }
        case 6:
            // One case in seven and then one draw in eight clears the list, about once in 56
            // steps, which leaves it time to grow between clears.
            if (random() % 8 == 0) {
                list.clear();
                reference.clear();
            }
            break;
        }
        expect_same(list, reference);
    }
}

TEST(SmallVector, AssignsAndComparesWithinAndBeyondItsPlace)
{
    // Sizes 0 to 2 stay within the 2 given to List, while 3 and 5 exceed it.
    for (std::size_t count : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(count);
        std::vector<int*> elements;
        for (std::size_t i = 0; i < count; ++i)
            elements.push_back(&slots[i]);
        List list;
        list.assign(elements.begin(), elements.end());
        expect_same(list, elements);
        EXPECT_EQ(list.to_vector(), elements);
        // The target already holds three elements, so the move must replace them, even when the
        // source is empty.
        List other = {&slots[7], &slots[6], &slots[5]};
        other = std::move(list);
        expect_same(other, elements);
        EXPECT_TRUE(other == List(other));
    }
}
