/*
 * Checks a nested key-value store through the references it hands out. Doubles, bools, strings,
 * nested dictionaries and lists of dictionaries are looked up separately by key, and a missing
 * entry either throws an Error or is created on request. Many tests keep a reference to a nested
 * dictionary while its owner replaces, removes or overwrites the entry, then read through it, so
 * they rely on the owner keeping detached dictionaries alive. The copy tests build one tree in a
 * fixture and compare trees by their printed text.
 */
#include "Dict.h"

#include "Error.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Dict, AbsentValuesThrowOrAreCreated)
{
    // Each getter returns another type, so the lambda holds its own check of the created default.
    // With false as the flag the getter throws first and that check is not reached.
    const struct {
        const char* name;
        std::function<void(Dict&, bool)> get;
        std::function<bool(const Dict&)> has;
        const char* message;
    } cases[] = {
        {"double", [](Dict& d, bool c) { EXPECT_EQ(d.get_double("k", c), 0.0); },
         [](const Dict& d) { return d.has_double("k"); }, "No such double: 'k'"},
        {"bool", [](Dict& d, bool c) { EXPECT_FALSE(d.get_bool("k", c)); },
         [](const Dict& d) { return d.has_bool("k"); }, "No such bool: 'k'"},
        {"string", [](Dict& d, bool c) { EXPECT_EQ(d.get_string("k", c), ""); },
         [](const Dict& d) { return d.has_string("k"); }, "No such string: 'k'"},
        {"dict", [](Dict& d, bool c) { EXPECT_TRUE(d.get_dict("k", c).empty()); },
         [](const Dict& d) { return d.has_dict("k"); }, "No such dict: 'k'"},
        {"list", [](Dict& d, bool c) { EXPECT_TRUE(d.get_list("k", c).empty()); },
         [](const Dict& d) { return d.has_list("k"); }, "No such list: 'k'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d;
        try {
            c.get(d, false);
            ADD_FAILURE() << "no Error thrown";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message);
        }
        // The failed lookup must leave no entry behind. This has to be checked before the creating
        // call below, which adds one.
        EXPECT_FALSE(c.has(d));
        EXPECT_TRUE(d.empty());

        c.get(d, true);
        EXPECT_TRUE(c.has(d));
        EXPECT_FALSE(d.empty());
    }
}

TEST(Dict, ConstGetDictThrowsForAbsentKey)
{
    // A const object selects the const get_dict, which is called without a create flag.
    const Dict d;
    try {
        d.get_dict("k");
        ADD_FAILURE() << "no Error thrown";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "No such dict: 'k'");
    }
}

TEST(Dict, ValuesAreSetReplacedAndRemoved)
{
    Dict d;
    // One key is used for three kinds: the bool and the string must not displace the double, and
    // only the second set_double replaces 1.5 with 2.5.
    d.set_double("x", 1.5);
    d.set_double("x", 2.5);
    d.set_bool("x", true);
    d.set_string("x", "text");
    EXPECT_EQ(d.get_double("x"), 2.5);
    EXPECT_TRUE(d.get_bool("x"));
    EXPECT_EQ(d.get_string("x"), "text");

    d.remove_string("x");
    // Removing an absent key must do nothing; an exception here would fail the test.
    d.remove_string("never there");
    EXPECT_FALSE(d.has_string("x"));
    EXPECT_TRUE(d.has_double("x"));
}

TEST(Dict, ReplacedNestedDictionariesStayValidUntilTheOwnerDies)
{
    Dict owner;
    Dict& first = owner.add_dict("view");
    first.set_double("zoom", 2);
    Dict& second = owner.add_dict("view");
    // The replaced dictionary still exists, so the new one cannot have its address. Lookups give
    // the new one, while the old one keeps its zoom of 2.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(&owner.get_dict("view"), &second);
    EXPECT_EQ(&owner.get_or_add_dict("view"), &second);
    EXPECT_EQ(first.get_double("zoom"), 2.0);

    Dict& item = owner.add_list_item("nodes");
    item.set_string("name", "u1");
    // new_list puts an empty list in place of the one holding item, yet item must stay readable
    // until owner is destroyed.
    owner.new_list("nodes");
    EXPECT_TRUE(owner.get_list("nodes").empty());
    EXPECT_EQ(item.get_string("name"), "u1");
}

TEST(Dict, RemovedAndResizedEntriesStayValidAndKeptItemsAreReused)
{
    Dict owner;
    Dict& view = owner.add_dict("view");
    view.set_double("zoom", 2);
    owner.remove_dict("view");
    owner.remove_dict("absent");
    EXPECT_FALSE(owner.has_dict("view"));
    EXPECT_EQ(view.get_double("zoom"), 2.0);

    Dict& first = owner.add_list_item("nodes");
    Dict& second = owner.add_list_item("nodes");
    second.set_string("name", "u2");
    // Growing from 2 to 3 keeps the first two pointers and appends an empty dictionary; shrinking
    // to 1 below keeps the first, and the dropped second stays readable.
    const Dict::DictList& grown = owner.resize_list("nodes", 3);
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[0], &first);
    EXPECT_EQ(grown[1], &second);
    EXPECT_TRUE(grown[2]->empty());
    const Dict::DictList& shrunk = owner.resize_list("nodes", 1);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_EQ(shrunk[0], &first);
    EXPECT_EQ(second.get_string("name"), "u2");
    // Size 0 for an absent key still creates the list, so has_list is true although nothing is in
    // it.
    EXPECT_TRUE(owner.resize_list("fresh", 0).empty());
    EXPECT_TRUE(owner.has_list("fresh"));

    owner.remove_list("nodes");
    EXPECT_FALSE(owner.has_list("nodes"));
    EXPECT_EQ(second.get_string("name"), "u2");
}

TEST(Dict, EmptyIgnoresUnreachableOwnedDictionaries)
{
    Dict d;
    d.add_list_item("nodes");
    d.new_list("nodes");
    // A list without items still counts as an entry, so the dictionary is not empty.
    EXPECT_FALSE(d.empty());

    Dict only_owned;
    Dict& nested = only_owned.add_dict("a");
    nested.set_double("x", 1);
    // Assignment drops the entries but must not destroy the dictionaries they referred to: nested
    // is read afterwards.
    only_owned = Dict();
    EXPECT_TRUE(only_owned.empty());
    EXPECT_EQ(nested.get_double("x"), 1.0);
}

TEST(Dict, FindInListCreatesOnceAndThenFinds)
{
    Dict d;
    Dict& created = d.find_in_list("ports", "A", true);
    EXPECT_EQ(created.get_string("name"), "A");
    Dict& found = d.find_in_list("ports", "A", true);
    EXPECT_EQ(&found, &created);
    EXPECT_EQ(d.get_list("ports").size(), 1u);

    Dict& unnamed = d.add_list_item("ports");
    // This item has a name only as a double. The search must pass over it without throwing and
    // then return the first of the two items named B.
    unnamed.set_double("name", 1);
    Dict& second_b = d.add_list_item("ports");
    second_b.set_string("name", "B");
    d.add_list_item("ports").set_string("name", "B");
    EXPECT_EQ(&d.find_in_list("ports", "B"), &second_b);

    // Without the create flag both lookups throw. The first shows that names are case-sensitive,
    // 'a' against the existing 'A'; the second fails at the list itself.
    const struct {
        const char* key;
        const char* name;
        const char* message;
    } misses[] = {
        {"ports", "a", "No such dict with name='a' in list 'ports'"},
        {"nets", "A", "No such list: 'nets'"},
    };
    for (const auto& m : misses) {
        try {
            d.find_in_list(m.key, m.name);
            ADD_FAILURE() << m.key << "/" << m.name << ": no Error thrown";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, m.message);
        }
    }
}

// A small tree of every kind: the copies below must reproduce it exactly.
class DictCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        source.set_string("name", "top");
        source.set_double("x", 1.5);
        source.set_bool("shown", true);
        source.add_dict("view").set_double("zoom", 2);
        source.add_list_item("nodes").set_string("name", "u1");
        source.add_list_item("nodes").add_dict("pos").set_double("y", 3);
    }

    // The capture must exist before print runs, and its text is read before it goes out of scope.
    static std::string dump(const Dict& d)
    {
        CapturedTraces traces;
        d.print();
        return traces.text();
    }

    Dict source;
};

TEST_F(DictCopyTest, CopyIsDeepAndIndependent)
{
    Dict copy;
    // Entries present only in the target show that assignment replaces its content instead of
    // merging into it.
    copy.set_string("stale", "gone");
    copy.add_dict("old");
    copy = source;
    EXPECT_EQ(dump(copy), dump(source));
    EXPECT_FALSE(copy.has_dict("old"));

    EXPECT_NE(&copy.get_dict("view"), &source.get_dict("view"));
    EXPECT_NE(copy.get_list("nodes")[1], source.get_list("nodes")[1]);
    copy.get_dict("view").set_double("zoom", 5);
    copy.get_list("nodes")[1]->get_dict("pos").set_double("y", 7);
    EXPECT_EQ(source.get_dict("view").get_double("zoom"), 2.0);
    EXPECT_EQ(source.get_list("nodes")[1]->get_dict("pos").get_double("y"), 3.0);

    Dict constructed(source);
    EXPECT_EQ(dump(constructed), dump(source));
}

TEST_F(DictCopyTest, AssigningToItselfLeavesItIntact)
{
    const std::string before = dump(source);
    Dict& view = source.get_dict("view");
    Dict& self = source;
    source = self;
    EXPECT_EQ(dump(source), before);
    // An unchanged address shows that the nested dictionary was kept, not rebuilt from a copy.
    EXPECT_EQ(&source.get_dict("view"), &view);
}

TEST_F(DictCopyTest, AssigningBetweenAncestorAndDescendantTerminates)
{
    // Taken first, because assigning to view changes source too. View must receive the tree as it
    // was, with its own inner view holding zoom 2, and not nest without end.
    const std::string before = dump(source);

    Dict& view = source.get_dict("view");
    view = source;
    EXPECT_EQ(dump(source.get_dict("view")), before);

    Dict& pos = source.get_list("nodes")[1]->get_dict("pos");
    // The right side lies inside the tree being overwritten, so pos must outlive the loss of the
    // nodes list; it is dumped again below.
    source = pos;
    EXPECT_EQ(dump(source), dump(pos));
    EXPECT_EQ(source.get_double("y"), 3.0);
    EXPECT_FALSE(source.has_list("nodes"));
}

TEST_F(DictCopyTest, PrintWritesEachKindInItsOwnIndentedGroup)
{
    // Keys sort by unsigned bytes: 'B' is 0x42, 'n' is 0x6e and this key starts with 0xc3.
    source.set_string("\xc3\xa4", "umlaut key sorts last");
    source.set_string("B", "upper case sorts first");
    // Numbers are printed with one decimal, padded to five characters: 1.5 gets two extra spaces,
    // while -1234.6 already takes seven.
    source.set_double("big", -1234.56);
    source.set_bool("hidden", false);
    TLog::enable();
    TLog::set_indent("   ");
    EXPECT_EQ(dump(source), "B: 'upper case sorts first'\n"
                            "name: 'top'\n"
                            "\xc3\xa4: 'umlaut key sorts last'\n"
                            "big: -1234.6\n"
                            "x:   1.5\n"
                            "hidden: 0\n"
                            "shown: 1\n"
                            "view:\n"
                            "   zoom:   2.0\n"
                            "nodes (2):\n"
                            "[0]\n"
                            "   name: 'u1'\n"
                            "[1]\n"
                            "   pos:\n"
                            "      y:   3.0\n");

    // An open TLog adds one indent level, so zoom, at the top level of this dump, is still
    // indented by three spaces. It must stay in scope during the dump.
    TLog outer("Dict");
    EXPECT_EQ(dump(source.get_dict("view")), "   zoom:   2.0\n");
}
