/*
 * Looks up instances and nets in a CircuitNameIndex by name, with duplicates, late additions and
 * renamed items. The items are made first, the index is built from lists of them, and later ones
 * are added singly. For a shared name the first instance wins but the latest net. A rename goes
 * past the index, which then answers unsure under the old name.
 */
#include "Circuit/Circuit.h"
#include "Circuit/CircuitNameIndex.h"
#include "Circuit/Net.h"
#include "Circuit/NetFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = CircuitNameIndex::Answer;

// Empty circuits stand for the instances; the index only reads names.
std::unique_ptr<Circuit> part(const std::string& name)
{
    return std::make_unique<Circuit>(name, nullptr);
}

TEST(CircuitNameIndexTest, AnswersInstanceLookupsAsAScanOfTheListWould)
{
    const auto first = part("u1");
    const auto second = part("u1");
    const auto other = part("u2");
    // Both are named u1, so their order in this list decides the answer.
    CircuitNameIndex index({first.get(), second.get()}, {});
    index.add_instance(other.get());

    Component* found = nullptr;
    EXPECT_EQ(index.find_instance("u1", found), Answer::found);
    EXPECT_EQ(found, first.get()) << "the first of two instances of a name";
    EXPECT_EQ(index.find_instance("u2", found), Answer::found);
    EXPECT_EQ(found, other.get());
    EXPECT_EQ(index.find_instance("u3", found), Answer::absent);

    first->set_name("renamed");
    EXPECT_EQ(index.find_instance("u1", found), Answer::unsure) << "an entry that lost its name is not trusted";
}

TEST(CircuitNameIndexTest, AnswersNetLookupsWithTheLatestNetOfTheName)
{
    NetFactory factory;
    Net* early = factory.create_net("n", 1);
    Net* late = factory.create_net("n", 1);
    Net* merged = factory.create_net("m", 1);
    // The lists fix the ages: early, merged, then late, which is added below. This is why late
    // still wins after merged is renamed to n.
    CircuitNameIndex index({}, {early, merged});
    index.add_net(late, "n");

    Net* found = nullptr;
    EXPECT_EQ(index.find_net("n", found), Answer::found);
    EXPECT_EQ(found, late);
    EXPECT_EQ(index.find_net("x", found), Answer::absent);
    EXPECT_TRUE(index.holds_net(merged));
    EXPECT_FALSE(index.holds_net(nullptr));

    // A merge renames the surviving net and enters it again under its new
    // name; it keeps its place in the list, before the later net.
    merged->set_name("n");
    index.add_net(merged, "n");
    EXPECT_EQ(index.find_net("n", found), Answer::found);
    EXPECT_EQ(found, late) << "the surviving net stays older than the later one";
    // The entry for m still exists, but its net is now called n, so the answer is neither found
    // nor absent.
    EXPECT_EQ(index.find_net("m", found), Answer::unsure);
}

}
