/*
 * Checks a time-ordered history of logic values: what it stores, what reads answer, which changes
 * its subscribers hear, and how level texts pack into 32-bit words and come back. An entry holds
 * from its time until the next one, and before the first entry each bit reads u. Texts are stored
 * with their exact case, while changes are judged without it. Short tests fix one rule with a few
 * entries; longer ones put the same records into the history and a std::map and compare the two.
 * Each test builds its own history and adds its Recorder before the first record, so the counts in
 * `seen` cover the whole run.
 */
#include "Kernel/ValueHistory.h"

#include "Core/ValuePrint.h"
#include "Error.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// One notification as text. `recorded_then` is what the history itself answered for `time` during
// the call, which shows whether the new value was already stored at that moment.
struct Seen {
    std::string old_value;
    std::string new_value;
    int time;
    std::string recorded_then;
};

// Notes every change and what the history answered for its time while told.
class Recorder : public ValueChangeSubscriber {
public:
    void value_changed(ValueHistory* source, const ValueChange& change) override
    {
        // The source is read back from inside its own notification, so recording must leave the
        // history readable while subscribers are being told.
        seen.push_back({change.old_value().to_string(), change.new_value().to_string(), change.time,
                        source->value_at(change.time).to_string()});
        // The change is noted before the throw, so a refused change still counts in `seen`.
        if (fail)
            throw Error("refused");
    }

    std::vector<Seen> seen;
    bool fail = false;
};

// Records in list order, not sorted by time, so a caller that wants plain appends must list rising
// times.
void record_all(ValueHistory& history, std::initializer_list<std::pair<int, const char*>> entries)
{
    for (const auto& [time, text] : entries)
        history.record(Value(text, 0), time);
}

}

TEST(ValueHistoryTest, EmptyHistoryReadsUndefinedAtAnyTime)
{
    ValueHistory history(4);
    // Both ends of int are read, so a search that steps one past the asked time would show here.
    // INT_MIN as the last change time means that no change was found.
    for (int t : {INT_MIN, -5, 0, 1000, INT_MAX}) {
        EXPECT_EQ(history.value_at(t), "uuuu") << "t=" << t;
        EXPECT_EQ(history.last_change_time(t), INT_MIN) << "t=" << t;
    }
    EXPECT_EQ(history.size(), 0u);
}

TEST(ValueHistoryTest, FirstValueSetsWidthAndOtherWidthsAreRefused)
{
    // Width 0 leaves the width open: the first record, of two levels, fixes it at 2, and the
    // three-level value is then refused.
    ValueHistory history(0);
    history.record(Value("HL", 0), 0);
    EXPECT_EQ(history.width(), 2);
    try {
        history.record(Value("HLH", 0), 5);
        FAIL() << "a 3-bit value was accepted";
    } catch (const Error& error) {
        // The whole message is compared, with its final line break, so a change of wording in the
        // history must be made here too.
        EXPECT_EQ(error.message, "ValueHistory: mismatching type width. ValueHistory width=2, but value width=3\n");
    }
    // The refused value leaves no trace: there is still one entry, and time 10, after the refused
    // time 5, still reads the old value.
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.value_at(10), "HL");
}

TEST(ValueHistoryTest, RepeatedValueIsStoredButNotifiedOnce)
{
    ValueHistory history(2);
    Recorder recorder;
    // Added twice on purpose: a second registration of the same subscriber must not lead to a
    // second notification.
    history.add_subscriber(&recorder);
    history.add_subscriber(&recorder);
    history.record(Value("HL", 0), 10);
    history.record(Value("HL", 0), 20);
    // The record at 20 repeats HL, so it makes a second entry but no second notification. Only the
    // step from uu to HL at 10 is told.
    EXPECT_EQ(history.size(), 2u);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].old_value, "uu");
    EXPECT_EQ(recorder.seen[0].new_value, "HL");
    EXPECT_EQ(recorder.seen[0].time, 10);
    EXPECT_EQ(recorder.seen[0].recorded_then, "uu") << "subscribers are told before the value is stored";
}

TEST(ValueHistoryTest, EverySubscriberIsToldOnceUntilRemoved)
{
    ValueHistory history(1);
    Recorder first, second, third;
    // `second` is registered again after `third`, and must still be told once per change. The
    // removals below then take out the first and the last of the three, leaving the middle one in
    // place.
    for (Recorder* recorder : {&first, &second, &third, &second})
        history.add_subscriber(recorder);
    history.record(Value("H", 0), 1);
    history.remove_subscriber(&first);
    history.record(Value("L", 0), 2);
    history.remove_subscriber(&third);
    history.record(Value("H", 0), 3);
    // `first` hears only time 1, `third` hears times 1 and 2, and `second` hears all three, so a
    // removal must not disturb those who stay.
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 3u);
    EXPECT_EQ(third.seen.size(), 2u);
}

TEST(ValueHistoryTest, EarlierTimeIsInsertedAndComparedWithTheValueInForceThere)
{
    ValueHistory history(1);
    Recorder recorder;
    history.add_subscriber(&recorder);
    history.record(Value("H", 0), 10);
    // Recorded after the entry at 10 but placed before it. The old value told is the one in force
    // at 5, which is u as nothing came earlier, and not the H of the latest entry.
    history.record(Value("L", 0), 5);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].old_value, "u");
    EXPECT_EQ(recorder.seen[1].time, 5);
    EXPECT_EQ(history.value_at(7), "L");
    EXPECT_EQ(history.value_at(12), "H");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.time_of_entry(0), 5);
    EXPECT_EQ(history.time_of_entry(1), 10);
}

TEST(ValueHistoryTest, SameTimeReplacesTheEntryAndComparesWithIt)
{
    ValueHistory history(1);
    Recorder recorder;
    history.add_subscriber(&recorder);
    history.record(Value("H", 0), 10);
    // A record at an existing time is compared with the entry it replaces: H to L is told, and the
    // second L is not. The size stays 1 throughout.
    history.record(Value("L", 0), 10);
    history.record(Value("L", 0), 10);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.value_at(10), "L");
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].old_value, "H");
}

TEST(ValueHistoryTest, FailingSubscriberLeavesTheValueUnrecorded)
{
    ValueHistory history(1);
    Recorder recorder;
    recorder.fail = true;
    history.add_subscriber(&recorder);
    // The subscriber's exception passes through `record`. As subscribers are told before the value
    // is stored, nothing has to be undone and the size stays 0.
    EXPECT_THROW(history.record(Value("H", 0), 3), Error);
    EXPECT_EQ(history.size(), 0u);
    // Without the removal the next record would be refused in the same way.
    history.remove_subscriber(&recorder);
    history.record(Value("H", 0), 3);
    EXPECT_EQ(history.size(), 1u);
}

TEST(ValueHistoryTest, LevelsKeepTheirCaseButCompareWithoutIt)
{
    ValueHistory history(2);
    Recorder recorder;
    history.add_subscriber(&recorder);
    // From uu to UH is a change and is told. The uh that follows makes its own entry with its own
    // case, but is no change of level.
    history.record(Value("UH", 0), 1);
    history.record(Value("uh", 0), 2);
    EXPECT_EQ(history.value_at(1).to_string(), "UH");
    EXPECT_EQ(history.value_at(2).to_string(), "uh");
    EXPECT_EQ(recorder.seen.size(), 1u) << "uh equals UH";
}

TEST(ValueHistoryTest, WideValuesAndNonLevelCharactersRoundTrip)
{
    // Both texts are 255 levels long (120 + 135 and 254 + 1). The lone p in the last place shows
    // up any loss at the far end of a long text.
    const std::string wide_a = std::string(120, 'H') + std::string(135, 'z');
    const std::string wide_b = std::string(254, 'L') + "p";
    struct Case {
        const char* name;
        std::vector<std::string> texts;
    } cases[] = {
        {"narrow with stray characters", {"H?", "#L", "pn", "x!"}},
        {"eight bits", {"LHLHLHLH", "uzxpnLHU", "LLLLLLL?"}},
        {"nine bits", {"LHLHLHLHL", "zzzzzzzzz"}},
        {"255 bits", {wide_a, wide_b, wide_a}},
    };
    for (const Case& c : cases) {
        // Width 0 lets the first text of each case set the width, so one loop serves 2, 8, 9 and
        // 255 bits.
        ValueHistory history(0);
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            history.record(Value(c.texts[i], 0), static_cast<int>(10 * i));
        // Replaces the entry at 10 by the first text. Where a case has more than two texts this is
        // an entry before the latest; with two it is the latest itself. Hence the exception for i
        // == 1 in the expected text.
        history.record(Value(c.texts[0], 0), 10);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const std::string expected = i == 1 ? c.texts[0] : c.texts[i];
            EXPECT_EQ(history.value_at(static_cast<int>(10 * i + 5)).to_string(), expected) << c.name << " entry " << i;
        }
    }
}

TEST(ValueHistoryTest, EveryPackedFormRoundTripsAndComparesAtEveryWidth)
{
    // Wide values pack as one level or as L and H bits up to 30 bits; the
    // rest, and lower-case letters, go to the side store. Each width runs
    // through every form and compares across them.
    for (const int width : {1, 8, 9, 16, 30, 31, 32, 33, 64, 65, 255}) {
        // H at every third place from the first, so 8 bits give HLLHLLHL. The first level is H at
        // every width, which makes `lowered` differ from `mixed` in case alone, even on one bit.
        std::string mixed(static_cast<std::size_t>(width), 'L');
        for (int i = 0; i < width; i += 3)
            mixed[static_cast<std::size_t>(i)] = 'H';
        std::string lowered = mixed;
        lowered[0] = 'h';
        std::string floating = mixed;
        floating.back() = 'z';
        const std::size_t w = static_cast<std::size_t>(width);
        const std::vector<std::string> texts = {mixed,          mixed,   std::string(w, 'u'), std::string(w, 'U'),
                                                std::string(w, 'L'), lowered, mixed,               floating,
                                                mixed};
        // The entries that differ from the one before them in level. Entry 1 repeats `mixed`,
        // entry 3 turns u into U and entry 6 turns h back into H, so these three are not told.
        const std::vector<std::size_t> changes = {0, 2, 4, 5, 7, 8};

        ValueHistory history(width);
        Recorder recorder;
        history.add_subscriber(&recorder);
        // Only entry 1 is an exact repeat and returns false. It is not stored, and the read at 15
        // below finds the same text through the entry at 0. Differences of case alone are no
        // repeat and are stored.
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(history.record_unless_repeat(Value(texts[i], 0), static_cast<int>(10 * i)), i != 1)
                << width << " bits, entry " << i;
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(history.value_at(static_cast<int>(10 * i + 5)).to_string(), texts[i])
                << width << " bits, entry " << i;
        ASSERT_EQ(recorder.seen.size(), changes.size()) << width << " bits";
        for (std::size_t k = 0; k < changes.size(); ++k) {
            const std::size_t i = changes[k];
            // The old value is told with the case it was stored in: entry 4 reports U and not u,
            // because entry 3 was stored although it was not told.
            EXPECT_EQ(recorder.seen[k].old_value, i == 0 ? std::string(w, 'u') : texts[i - 1]) << width << " bits";
            EXPECT_EQ(recorder.seen[k].new_value, texts[i]) << width << " bits";
        }
        // Entries lie ten apart: u at 20 and U at 30, h at 50 and H at 60. Each of these spans
        // crosses a stored entry that changes only case, while 35 to 45 crosses the step from U to
        // L at 40.
        EXPECT_TRUE(history.stable_between(20, 35)) << width << " bits: u and U";
        EXPECT_TRUE(history.stable_between(50, 65)) << width << " bits: h and H";
        EXPECT_FALSE(history.stable_between(35, 45)) << width << " bits";
        // The entry at 60 differs from that at 50 only in case, so the search must go past it to
        // 50. In the same way time 35 passes over the U at 30 and ends at the u at 20.
        EXPECT_EQ(history.last_change_time(65), 50) << width << " bits";
        EXPECT_EQ(history.last_change_time(35), 20) << width << " bits";
    }
}

TEST(ValueHistoryTest, BusValuesAreStoredSmallAndEveryWordComesBack)
{
    // A bus of three to eight bits stores L/H values and one-level values
    // below 4096, so that they fit narrow entries; the words whose places
    // they take (lower-case l in the third bit, among others) are stored
    // in theirs. Every word comes back, and a long history of such values
    // reads back whole through narrow and wide blocks alike.
    std::mt19937 random(5);
    for (int width = 3; width <= 8; ++width) {
        std::vector<std::uint32_t> small;
        std::vector<std::uint32_t> words;
        for (std::uint32_t bits = 0; bits < (1u << width); ++bits) {
            // Each level takes four bits of the word, and here each holds 0 or 1: the bits 101 at
            // width 3 become 0x101.
            std::uint32_t packed = 0;
            for (int i = 0; i < width; ++i)
                packed |= ((bits >> i) & 1u) << (4 * i);
            small.push_back(packed);
            // Such a word lies below 4096 too, so it may clash with the stored form of a small
            // value. It is tried to show that it is not lost.
            words.push_back(0x800u | bits);
        }
        // The codes 0 and 1 repeated over the whole width were already made by the loop above, as
        // all bits clear and all bits set. Code 2 at width 3 gives 0x222.
        for (std::uint32_t code = 2; code < 16; ++code) {
            std::uint32_t uniform = 0;
            for (int i = 0; i < width; ++i)
                uniform |= code << (4 * i);
            small.push_back(uniform);
            words.push_back(0x900u | code);
        }
        for (int i = 0; i < 1000; ++i)
            words.push_back(static_cast<std::uint32_t>(random()));
        words.insert(words.end(), small.begin(), small.end());
        // The same function is applied twice, so it must be its own inverse: if it sends word a to
        // b, it must send b to a. The random words test this for full 32-bit patterns as well,
        // whatever the width.
        for (std::uint32_t word : words)
            ASSERT_EQ(PackedLevels::stored_form(PackedLevels::stored_form(word, width), width), word)
                << width << " bits, word " << word;
        for (std::uint32_t word : small)
            EXPECT_LT(PackedLevels::stored_form(word, width), 4096u) << width << " bits, word " << word;
    }
    const std::vector<std::string> texts = {"HLHLLLHH", "ZZZZZZZZ", "lLLLLLHH", "HLlLLLLL", "uuuuuuuu",
                                            "HHHHHHHH", "lllllllz", "LLLLLLLL", "zzzzzzzz"};
    ValueHistory history(8);
    // `record` stores each call, so entry i has text i modulo 9 and time 7 * i. The checks below
    // depend on that.
    for (int i = 0; i < 3000; ++i)
        history.record(Value(texts[static_cast<std::size_t>(i) % texts.size()], 0), 7 * i);
    ASSERT_EQ(history.check(), "");
    for (std::size_t i = 0; i < history.size(); ++i) {
        ASSERT_EQ(history.value_of_entry(i).to_string(), texts[i % texts.size()]) << "entry " << i;
        ASSERT_EQ(history.time_of_entry(i), 7 * static_cast<int>(i)) << "entry " << i;
    }
}

TEST(ValueHistoryTest, AddressValuesAreStoredSmallAndEveryEntryComesBack)
{
    // A bus of 11 to 16 bits stores L/H values below 2^width and one-level
    // values below 2^(width + 1), so that they fit narrow entries; every
    // other word comes back as it was.
    std::mt19937 random(11);
    for (int width = 11; width <= 16; ++width) {
        std::vector<std::uint32_t> small;
        // Random steps of 1 to 64 sample the range instead of walking all of it, which would be
        // 65,536 values at width 16. Zero, which is all L, is included at each width.
        for (std::uint32_t bits = 0; bits < (1u << width); bits += 1 + random() % 64) {
            std::string text(static_cast<std::size_t>(width), 'L');
            // The first character is the highest bit: at width 11 the number 5 gives LLLLLLLLHLH.
            for (int i = 0; i < width; ++i)
                if ((bits >> (width - 1 - i)) & 1u)
                    text[static_cast<std::size_t>(i)] = 'H';
            std::uint32_t packed = 0;
            ASSERT_TRUE(PackedLevels::pack(text.c_str(), width, packed));
            small.push_back(packed);
        }
        for (const char level : std::string("uzxUZXLHlhpnPN")) {
            std::uint32_t packed = 0;
            ASSERT_TRUE(PackedLevels::pack(std::string(static_cast<std::size_t>(width), level).c_str(), width, packed));
            small.push_back(packed);
        }
        std::vector<std::uint32_t> words = small;
        // These need not be words that `pack` would produce. The two conversions must still undo
        // each other for them.
        for (int i = 0; i < 1000; ++i)
            words.push_back(static_cast<std::uint32_t>(random()));
        // Unlike the form for three to eight bits, this one has a separate function for the way
        // back.
        for (std::uint32_t word : words)
            ASSERT_EQ(PackedLevels::from_stored_wide_form(PackedLevels::stored_wide_form(word, width), width), word)
                << width << " bits, word " << word;
        // One bound serves both kinds of small value: 2 << width is 4096 at width 11 and 131,072
        // at width 16.
        for (std::uint32_t word : small)
            EXPECT_LT(PackedLevels::stored_wide_form(word, width), 2u << width) << width << " bits, word " << word;
    }
    // A processor's address: each cycle an address, then U, laid out ahead
    // of the present, with the present's records inserted before them, as
    // the processor re-sends its pins; a pause of the clock now and then.
    // Every entry reads back through narrow and wide blocks alike.
    for (int width : {11, 13, 16}) {
        const std::size_t w = static_cast<std::size_t>(width);
        ValueHistory history(width);
        std::map<int, std::string> model;
        int cycle_start = 0;
        for (int cycle = 0; cycle < 3000; ++cycle) {
            // Cycles are 1,000 apart except for a jump of 5,000,000 at cycles 699, 1399, 2099 and
            // 2799, so the distance between neighbouring entries varies widely.
            cycle_start += cycle % 700 == 699 ? 5000000 : 1000;
            std::string address(w, 'L');
            for (std::size_t i = 0; i < w; ++i)
                address[i] = random() % 2 ? 'H' : 'L';
            // The order matters: +1510 is recorded second, so +1000 and +1500 are inserted before
            // the latest entry. The next cycle begins at least 1,000 later, and its +700 therefore
            // comes after this +1510 and is an append. Every fiftieth cycle has z at +1500 in
            // place of the address.
            const std::vector<std::pair<int, std::string>> records = {
                {cycle_start + 700, address}, {cycle_start + 1510, std::string(w, 'U')},
                {cycle_start + 1000, address}, {cycle_start + 1500, cycle % 50 == 0 ? std::string(w, 'z') : address}};
            for (const auto& [time, text] : records) {
                history.record(Value(text, 0), time);
                model[time] = text;
            }
        }
        ASSERT_EQ(history.check(), "") << width << " bits";
        // No time occurs twice, so there are four entries for each of the 3,000 cycles, 12,000 in
        // all.
        ASSERT_EQ(history.size(), model.size()) << width << " bits";
        std::size_t i = 0;
        // The map runs in time order, so `i` counts along with the history's own entry index,
        // whatever order the records came in.
        for (const auto& [time, text] : model) {
            ASSERT_EQ(history.time_of_entry(i), time) << width << " bits, entry " << i;
            ASSERT_EQ(history.value_of_entry(i).to_string(), text) << width << " bits, entry " << i;
            ASSERT_EQ(history.value_at(time).to_string(), text) << width << " bits, entry " << i;
            ++i;
        }
    }
}

TEST(ValueHistoryTest, FloatingIsReadFromEveryPackedForm)
{
    // A bus driver's float test reads the packed word where there is one;
    // it must agree with the text in every form, side store included.
    for (const int width : {1, 3, 7, 8, 9, 16, 30, 33, 64, 255}) {
        const std::size_t w = static_cast<std::size_t>(width);
        std::string binary(w, 'L');
        binary[0] = 'H';
        std::string both_cases(w, 'Z');
        both_cases.back() = 'z';
        // One driven level at the first place, or below at the last, must be enough to make the
        // answer false. A test of only one end of the bus would miss one of the two.
        std::string partly = both_cases;
        partly[0] = 'H';
        std::string partly_at_the_end = both_cases;
        partly_at_the_end.back() = 'L';
        const std::vector<std::pair<std::string, bool>> cases = {
            {std::string(w, 'z'), true},  {std::string(w, 'Z'), true}, {binary, false},
            {std::string(w, 'u'), false}, {both_cases, true},         {partly, false},
            {partly_at_the_end, false},   {std::string(w, 'x'), false}};
        ValueHistory history(width);
        // Before the first entry the bus reads as u, and undefined is not floating.
        EXPECT_FALSE(history.floats_at(0)) << width << " bits, no entry";
        for (std::size_t i = 0; i < cases.size(); ++i)
            history.record(Value(cases[i].first, 0), static_cast<int>(10 * i));
        // Reads fall halfway between entries, so the answer comes from the entry in force and not
        // from a match of times.
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(history.floats_at(static_cast<int>(10 * i + 5)), cases[i].second)
                << width << " bits, " << cases[i].first;
    }
}

TEST(ValueHistoryTest, PackedWordsReadAsBitsOrAsOneLevelAgreeWithTheirTexts)
{
    // Parts that split or copy a bus work on packed words as bits (L and H
    // only) or as one level; made back into words, they must be the very
    // word `pack` gives the text, and every word unpacks to its text.
    std::mt19937 random(3);
    for (const int width : {1, 3, 7, 8, 9, 16, 17, 24, 29, 30, 31, 33, 64}) {
        const std::size_t w = static_cast<std::size_t>(width);
        // On one bit several of these texts become a single level, such as H, h or u. The expected
        // answers are worked out from each text, so they hold there too.
        std::string mixed(w, 'L');
        for (std::size_t i = 0; i < w; i += 3)
            mixed[i] = 'H';
        std::string scattered(w, 'L');
        for (char& c : scattered)
            c = random() % 2 ? 'H' : 'L';
        std::string lowered = mixed;
        lowered[0] = 'h';
        std::string undefined_bit = mixed;
        undefined_bit.back() = 'u';
        for (const std::string& text : {mixed, scattered, std::string(w, 'L'), std::string(w, 'H'),
                                        std::string(w, 'U'), std::string(w, 'z'), lowered, undefined_bit}) {
            std::uint32_t packed = 0;
            // A text that has no packed word, such as mixed levels on a bus too wide for bits, has
            // nothing to compare here.
            if (!PackedLevels::pack(text.c_str(), width, packed))
                continue;
            // Filled with ? so that a place `unpack` leaves unwritten shows as a difference.
            std::string unpacked(w, '?');
            PackedLevels::unpack(packed, width, unpacked.data());
            EXPECT_EQ(unpacked, text);
            // Only capital L and H count as bits, as the bits could not give back a lower-case h.
            // A wide bus that is all H still packs, but as one level, and must then be refused as
            // bits.
            const bool binary = width <= PackedLevels::max_binary_width && text.find_first_not_of("LH") == std::string::npos;
            std::uint32_t bits = 0;
            ASSERT_EQ(PackedLevels::binary_bits(packed, width, bits), binary) << text;
            if (binary) {
                // The first character ends up as the highest bit: HLL gives 4.
                std::uint32_t expected = 0;
                for (const char c : text)
                    expected = (expected << 1) | (c == 'H' ? 1u : 0u);
                EXPECT_EQ(bits, expected) << text;
                // A text such as all L is both bits and one level. Making it from bits here and
                // from its level below must give the same word, or equal values would have
                // different words.
                std::uint32_t again = 0;
                ASSERT_TRUE(PackedLevels::from_binary_bits(bits, width, again)) << text;
                EXPECT_EQ(again, packed) << text;
            }
            // Case counts here: one h among capital H does not make one level. On one bit each
            // text does.
            const bool uniform = text.find_first_not_of(text[0]) == std::string::npos;
            char level = 0;
            ASSERT_EQ(PackedLevels::uniform_level(packed, width, level), uniform) << text;
            if (uniform) {
                EXPECT_EQ(level, text[0]) << text;
                EXPECT_EQ(PackedLevels::of_level(level, width), packed) << text;
            }
        }
    }
}

TEST(ValueHistoryTest, ManyEntriesAreFoundAtEveryTime)
{
    ValueHistory history(8);
    Value value(8);
    // Entry i lies at time 2 * i, so odd times fall between entries. Values repeat after 256
    // entries, and neighbours always differ.
    for (int i = 0; i < 5000; ++i) {
        value.set_int(i % 256);
        history.record(value, 2 * i);
    }
    ASSERT_EQ(history.size(), 5000u);
    for (int i = 0; i < 5000; i += 7) {
        value.set_int(i % 256);
        EXPECT_EQ(history.value_at(2 * i + 1), value) << "t=" << 2 * i + 1;
        EXPECT_EQ(history.time_of_entry(static_cast<std::size_t>(i)), 2 * i);
    }
    EXPECT_EQ(history.value_at(-1), "uuuuuuuu");
    // Every time, forward and then backward: a search starts where the last
    // one ended, so steps to the same, the next and an earlier entry all occur.
    const auto expect_at = [&](int t) {
        // t / 2 is the index of the entry in force at t: time 515 is served by entry 257, whose
        // value is 257 modulo 256, or 1.
        value.set_int(t / 2 % 256);
        ASSERT_EQ(history.value_at(t), value) << "t=" << t;
    };
    for (int t = 0; t < 10000; ++t)
        expect_at(t);
    // Steps of three go back by one or two entries in turn: 9999, 9996 and 9993 read entries 4999,
    // 4998 and 4996.
    for (int t = 9999; t >= 0; t -= 3)
        expect_at(t);
}

// Reads one entry back from the latest go through a copy of that entry,
// which appends, replacements at either of the last two times and inserts
// before the end must all keep right; checked against a plain map after
// every record, at every time, and again after a clear.
TEST(ValueHistoryTest, ReadsBeforeTheLatestEntryFollowEveryKindOfRecord)
{
    // After three appends, 20 and 30 replace the last two entries, 25 goes just before the latest
    // and 5 before them all. The second record at 28 comes when 30 and 40 lie behind it, so it
    // replaces an entry further back. The last one, 35, is inserted directly before 40.
    const std::vector<std::pair<int, const char*>> records = {
        {10, "H"}, {20, "L"}, {30, "H"}, {20, "H"}, {30, "L"}, {25, "L"},
        {5, "H"},  {28, "H"}, {40, "L"}, {28, "L"}, {40, "H"}, {35, "H"},
    };
    ValueHistory history(1);
    // The second round runs on the cleared history, where anything kept from the first would give
    // wrong reads.
    for (int round = 0; round < 2; ++round) {
        std::map<int, std::string> model;
        for (const auto& [time, level] : records) {
            history.record(Value(level, 0), time);
            model[time] = level;
            // The range begins before the earliest time, 5, and ends after the latest, 40, so
            // reads with no entry in force are covered too.
            for (int t = 0; t <= 45; ++t) {
                // The first entry later than t is looked up, and the one before it is in force. If
                // there is none before it, the history must read u.
                const auto in_force = model.upper_bound(t);
                const std::string expected = in_force == model.begin() ? "u" : std::prev(in_force)->second;
                ASSERT_EQ(history.value_at(t).to_string(), expected)
                    << "round " << round << ", t=" << t << " after " << level << "@" << time;
            }
        }
        history.clear();
    }
}

// Records, records unless repeats and clears at random times (mostly at or
// after the latest entry, as a run records; sometimes before it) of values
// that pack, that keep their text aside (stray characters, wide values) and
// that differ only in case. The entries, the reads and the changes told are
// checked against a plain map, and the history's invariants after every step.
TEST(ValueHistoryTest, AgreesWithAPlainMapOfTimedTexts)
{
    // Compares level by level without case, which is how the history decides whether to tell a
    // change. Both texts must have the same length.
    const auto same_levels = [](const std::string& a, const std::string& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!LogicLevel::same(a[i], b[i]))
                return false;
        return true;
    };
    std::mt19937 random(20261214);
    for (int width : {1, 3, 8, 9, 40}) {
        ValueHistory history(width);
        Recorder recorder;
        history.add_subscriber(&recorder);
        std::map<int, std::string> model;
        // Runs on across clears, as `recorder.seen` does: a clear keeps the subscriber and sends
        // no notification that is counted here.
        std::size_t told = 0;
        const auto text = [&] {
            // Few distinct texts, so that repeats and same values are common.
            static const char levels[] = "LHLHLHuzUZhl?#";
            // One text in ten may draw from all 14 characters. The others draw from the first 12,
            // which leaves out ? and #.
            const bool stray = random() % 10 == 0;
            std::string made(static_cast<std::size_t>(width), 'L');
            for (std::size_t i = 0; i < made.size(); i += 1 + random() % 4)
                made[i] = levels[random() % (stray ? 14 : 12)];
            return made;
        };
        for (int step = 0; step < 3000; ++step) {
            const std::string context = "width " + std::to_string(width) + ", step " + std::to_string(step);
            const int latest = model.empty() ? 0 : model.rbegin()->first;
            const unsigned choice = random() % 100;
            if (choice == 0) {
                history.clear();
                model.clear();
                continue;
            }
            // Below 80 the time is 0 to 3 after the latest entry, which includes a replacement at
            // the latest time. Otherwise it is anywhere from 0 to the latest. Times never go below
            // 0, so the modulus is at least 1.
            const int time = choice < 80 ? latest + static_cast<int>(random() % 4)
                                         : static_cast<int>(random() % static_cast<unsigned>(latest + 1));
            const std::string value = text();
            const auto after = model.upper_bound(time);
            // Taken before the model changes, as it is the old value a subscriber should be told.
            const std::string in_force =
                after == model.begin() ? std::string(static_cast<std::size_t>(width), 'u') : std::prev(after)->second;
            // A repeat needs the exact text, case included, at or after the latest entry. The same
            // text recorded at an earlier time is stored as usual.
            const bool repeat = !model.empty() && latest <= time && model.rbegin()->second == value;
            bool recorded = true;
            if (choice < 50)
                recorded = history.record_unless_repeat(Value(value, 0), time);
            else
                history.record(Value(value, 0), time);
            ASSERT_EQ(recorded, !(choice < 50 && repeat)) << context;
            // A record can be stored without being told: h over H alters the model but not the
            // count.
            if (recorded) {
                if (!same_levels(in_force, value))
                    ++told;
                model[time] = value;
            }
            ASSERT_EQ(history.check(), "") << context;
            ASSERT_EQ(recorder.seen.size(), told) << context;
            ASSERT_EQ(history.size(), model.size()) << context;
            std::size_t i = 0;
            for (const auto& [at, entry] : model) {
                ASSERT_EQ(history.time_of_entry(i), at) << context << ", entry " << i;
                ASSERT_EQ(history.value_of_entry(i).to_string(), entry) << context << ", entry " << i;
                ++i;
            }
            // Gives times from -1 to latest + 3, so reads before the first entry and after the
            // last both occur.
            const int read = static_cast<int>(random() % static_cast<unsigned>(latest + 5)) - 1;
            const auto read_after = model.upper_bound(read);
            ASSERT_EQ(history.value_at(read).to_string(),
                      read_after == model.begin() ? std::string(static_cast<std::size_t>(width), 'u')
                                                  : std::prev(read_after)->second)
                << context << ", read at t=" << read;
            // The packed read that asks the latest entry first finds what the
            // one that looks behind it first finds.
            std::uint32_t packed = 0;
            std::uint32_t from_latest = 0;
            const bool packs = history.packed_at(read, packed);
            // Both reads must also agree on whether there is a packed word at all. The words are
            // compared only when there is one.
            ASSERT_EQ(history.packed_at_latest_first(read, from_latest), packs) << context << ", read at t=" << read;
            if (packs) {
                ASSERT_EQ(from_latest, packed) << context << ", read at t=" << read;
            }
        }
    }
}

TEST(ValueHistoryTest, ClearKeepsWidthAndSubscribers)
{
    ValueHistory history(1);
    Recorder recorder;
    history.add_subscriber(&recorder);
    history.record(Value("H", 0), 1);
    history.clear();
    EXPECT_EQ(history.size(), 0u);
    EXPECT_EQ(history.width(), 1);
    EXPECT_EQ(history.value_at(5), "u");
    history.record(Value("H", 0), 1);
    // The same H at the same time is told again, as after the clear it is once more a change from
    // u.
    EXPECT_EQ(recorder.seen.size(), 2u);
}

TEST(ValueHistoryTest, LastChangeTimeAndEdges)
{
    ValueHistory history(1);
    record_all(history, {{0, "L"}, {10, "H"}, {20, "H"}});
    // The entry at 20 repeats H, so the last change is the one at 10. The first L at 0 counts as a
    // change from u, and before it there is none.
    EXPECT_EQ(history.last_change_time(25), 10);
    EXPECT_EQ(history.last_change_time(5), 0);
    EXPECT_EQ(history.last_change_time(-1), INT_MIN);
    EXPECT_TRUE(history.rising_edge(10));
    // An edge belongs to the exact time of the change: at 11 the level is still H, but it was H
    // just before as well.
    EXPECT_FALSE(history.rising_edge(11));
    EXPECT_FALSE(history.falling_edge(10));
    EXPECT_TRUE(history.changed_at(10));
    EXPECT_FALSE(history.changed_at(20));
    // No time comes before INT_MIN, so there is nothing to compare with and the answer must be
    // false.
    EXPECT_FALSE(history.rising_edge(INT_MIN));

    ValueHistory undefined(1);
    record_all(undefined, {{0, "u"}});
    // A recorded u is no change from the undefined state before it, so an entry alone does not
    // make a change time.
    EXPECT_EQ(undefined.last_change_time(5), INT_MIN);

    ValueHistory falling(1);
    record_all(falling, {{0, "h"}, {4, "l"}});
    EXPECT_TRUE(falling.falling_edge(4)) << "levels compare without case";

    ValueHistory wide(2);
    record_all(wide, {{0, "LL"}, {10, "LH"}});
    EXPECT_FALSE(wide.rising_edge(10)) << "edges exist only on one bit";
}

TEST(ValueHistoryTest, Stability)
{
    ValueHistory history(1);
    record_all(history, {{0, "L"}, {10, "L"}, {20, "H"}});
    // The change from u to L at 0 does not count, because the span starts with the value in force
    // at 0. The entry at 10 repeats L.
    EXPECT_TRUE(history.stable_between(0, 19));
    EXPECT_TRUE(history.stable_between(19, 0)) << "the ends may come in either order";
    // The end of the span is included: the change to H lies exactly at 20.
    EXPECT_FALSE(history.stable_between(5, 20));
    EXPECT_TRUE(history.stable_at_value(1, 15, Value("L", 0)));
    EXPECT_FALSE(history.stable_at_value(1, 15, Value("H", 0)));
    // With no entry in the span the value is u throughout, which counts as stable.
    EXPECT_TRUE(history.stable_between(-10, -1));
    EXPECT_FALSE(history.stable_between(-10, 0)) << "u before the first entry, L at it";
}

TEST(ValueHistoryTest, AcceptsValueText)
{
    const ValueHistory history(4);
    // `levels` names the levels the caller admits, in lower case, though the text may use
    // capitals: X is refused with lhuz and accepted with lhuzx. On four bits F fits while 1F would
    // need five, and a text of levels may be shorter than the width, but not longer.
    struct Case {
        const char* text;
        const char* levels;
        bool accepted;
    } cases[] = {
        {"F", "lhuz", true},       {"1F", "lhuz", false},    {"Hz", "lhuz", true},    {"X", "lhuz", false},
        {"X", "lhuzx", true},      {"HLHLH", "lhuz", false}, {"Hp", "lhuzx", false},  {"Hp", "lhuzpn", true},
        {"N", "lhuzpn", true},     {"Nn", "lhuzpn", false},  {"hl", "lhuz", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history.accepts_value_text(c.text, c.levels), c.accepted) << c.text << " of " << c.levels;
    // Sixteen hexadecimal digits fill 64 bits exactly. A 1 followed by sixteen zeros is 2^64,
    // which no longer fits, and is reported by an exception instead of a false answer.
    EXPECT_TRUE(ValueHistory(64).accepts_value_text("FFFFFFFFFFFFFFFF", "lhuz"));
    EXPECT_THROW(ValueHistory(64).accepts_value_text("10000000000000000", "lhuz"), std::out_of_range);
}

// The GUI reads histories while the simulation thread records into them.
TEST(ValueHistoryTest, ReaderSeesOnlyCompleteEntriesWhileTheWriterRecords)
{
    ValueHistory history(8);
    constexpr int count = 20000;
    std::atomic<bool> done{false};
    // The reader only counts mismatches, and the main thread judges the count after the join.
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done.load()) {
            const std::size_t n = history.size();
            // With no entry yet, n - 1 would wrap round to a huge index.
            if (n == 0)
                continue;
            // The history only grows during this test, so the index stays valid while the writer
            // goes on appending.
            const std::size_t i = n - 1;
            const int time = history.time_of_entry(i);
            // Each time from 0 on gets one entry with the value time modulo 256, so the time read
            // from the entry tells what its value must be. At time 600 that is 88.
            Value expected(8);
            expected.set_int(time % 256);
            Value earlier(8);
            // All times before the one read are already recorded, so the middle of the history can
            // be checked as well: time 600 gives 300, with value 44.
            earlier.set_int(time / 2 % 256);
            if (!(history.value_of_entry(i) == expected) || !(history.value_at(time) == expected)
                || !(history.value_at(time / 2) == earlier))
                ++bad;
        }
    });
    Value value(8);
    for (int t = 0; t < count; ++t) {
        value.set_int(t % 256);
        history.record(value, t);
    }
    // Set only after the last record, so the reader runs alongside the whole of the writing. The
    // join must come before the count is read and before the history goes out of scope.
    done.store(true);
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(history.size(), static_cast<std::size_t>(count));
}

TEST(ValueHistoryTest, RecordUnlessRepeatSkipsOnlyTheSameTextAtOrAfterTheLatestEntry)
{
    const std::string wide = std::string(8, 'H') + std::string(8, 'z');
    // `entries` are recorded first, then `value` is offered at `time`. `repeats` says whether it
    // must be skipped.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> entries;
        std::string value;
        int time;
        bool repeats;
    } cases[] = {
        {"empty history", {}, "H", 5, false},
        {"same text at the same time", {{5, "H"}}, "H", 5, true},
        {"same text later", {{0, "L"}, {5, "H"}}, "H", 9, true},
        {"other case", {{5, "H"}}, "h", 9, false},
        {"other level", {{5, "H"}}, "L", 9, false},
        {"before the latest entry", {{0, "H"}, {5, "H"}}, "H", 4, false},
        {"eight bits", {{5, "LHzpnuxU"}}, "LHzpnuxU", 6, true},
        {"eight bits, one case differs", {{5, "LHzpnuxU"}}, "LHzpnuxu", 6, false},
        {"stray character", {{5, "H?"}}, "H?", 6, true},
        {"stray character differs", {{5, "H?"}}, "H!", 6, false},
        {"sixteen bits", {{5, wide}}, wide, 6, true},
        {"sixteen bits, last differs", {{5, wide}}, std::string(8, 'H') + std::string(7, 'z') + "Z", 6, false},
    };
    for (const Case& c : cases) {
        // The width comes from the offered value, so the entries of a case must have texts of the
        // same length.
        ValueHistory history(static_cast<int>(c.value.size()));
        for (const auto& [time, text] : c.entries)
            history.record(Value(text, 0), time);
        const std::size_t size = history.size();
        const Value value(c.value, 0);
        EXPECT_EQ(history.record_unless_repeat(value, c.time), !c.repeats) << c.name;
        // No case offers a different text at a time already recorded, so storing always adds an
        // entry and never replaces one. The H at 4 is stored although H is already in force there,
        // because 4 is before the latest entry.
        EXPECT_EQ(history.size(), c.repeats ? size : size + 1) << c.name;
        // Holds for skipped values too, since the latest entry already has exactly that text.
        EXPECT_EQ(history.value_at(c.time).to_string(), c.value) << c.name;
    }
}
