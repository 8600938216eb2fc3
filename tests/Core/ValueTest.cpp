/*
 * Pins down how a Value, a row of level characters with a width from 0 to 255, is built, assigned,
 * resized, compared and converted to and from integers and hexadecimal. Most tests are tables:
 * expect_cases builds each Value through a lambda and checks its text, while expect_throw_message
 * checks an exception's type and exact wording. The assigned helpers put a source into a target of
 * a given width, which shows what fills the high bits. Short and long widths are mixed so that
 * values stored inline and on the heap both pass through the same rules.
 */
#include "Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

struct ValueCase {
    const char* name;
    std::function<Value()> make;
    std::string expected;
};

// The length of the expected text doubles as the expected width, so a case needs no width of its
// own. The c_str check also shows that a terminator follows the last level.
void expect_cases(const std::vector<ValueCase>& cases)
{
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = c.make();
        EXPECT_EQ(v.to_string(), c.expected);
        EXPECT_EQ(v.width(), static_cast<int>(c.expected.size()));
        EXPECT_STREQ(v.c_str(), c.expected.c_str());
    }
}

// Passes for E or a class derived from it. An exception of another type is not caught here and
// leaves the function, so GoogleTest reports it as a failure of the calling test.
template <typename E>
void expect_throw_message(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// A target with a width keeps it and a target of width 0 takes the source's: "HzL" into 0 gives
// "HzL", "pH" into 4 gives "LLpH".
Value assigned(int width, const Value& source)
{
    Value target(width);
    target = source;
    return target;
}

// Text fills differently from a Value: "pH" into 4 gives "uupH" here, because a pull level in text
// counts as undefined for the fill, but "LLpH" in assigned.
Value assigned_text(int width, const char* text)
{
    Value target(width);
    target = text;
    return target;
}

// A single level has its own fill: 'z' into 4 gives "LLLz" and only an undefined level spreads,
// 'u' into 4 giving "uuuu". The constructor differs again, Value('z', 8) being "uuuuuuuz".
Value assigned_level(int width, char level)
{
    Value target(width);
    target = level;
    return target;
}

}

TEST(Value, ConstructionFillsTheHighBits)
{
    // Width 0 with a text means "as wide as the text". With a larger width the text stays at the
    // right, and the fill is L for "HL" but u for "pH". An empty text has nothing undefined in it,
    // so it fills with L, also when its view points to no storage.
    expect_cases({
        {"empty", [] { return Value(); }, ""},
        {"width 4 undefined", [] { return Value(4); }, "uuuu"},
        {"width 12 undefined (heap)", [] { return Value(12); }, "uuuuuuuuuuuu"},
        {"H on 8", [] { return Value('H', 8); }, "LLLLLLLH"},
        {"L on 3", [] { return Value('L', 3); }, "LLL"},
        {"z on 8", [] { return Value('z', 8); }, "uuuuuuuz"},
        {"u on 1", [] { return Value('u', 1); }, "u"},
        {"text takes its length", [] { return Value("HLzp", 0); }, "HLzp"},
        {"text right-aligned", [] { return Value("HL", 5); }, "LLLHL"},
        {"text with a pull", [] { return Value("pH", 4); }, "uupH"},
        {"empty text", [] { return Value("", 3); }, "LLL"},
        {"empty view without storage", [] { return Value(std::string_view(), 3); }, "LLL"},
        {"255 bits", [] { return Value(std::string(255, 'H'), 0); }, std::string(255, 'H')},
        {"copy inline", [] { Value a("zH", 0); return Value(a); }, "zH"},
        {"copy heap", [] { Value a(std::string(20, 'p'), 0); return Value(a); }, std::string(20, 'p')},
    });
}

TEST(Value, ConstructionRefusesWhatDoesNotFit)
{
    // A level needs a width of at least 1; only a text may be given width 0 and set the width
    // itself.
    expect_throw_message<std::length_error>([] { Value('H', 0); }, "Initializer 'H' too long for type (Value 0).");
    expect_throw_message<std::length_error>([] { Value("HHH", 2); }, "Initializer 'HHH' too long for type (Value 2).");
    // A long text is quoted by its start, so that the reason is still read.
    const std::string too_wide(256, 'L');
    // 256 levels are one more than the widest Value, hence the 255 in the message although 0 was
    // passed. The quote is 60 characters: 59 levels and the ellipsis.
    expect_throw_message<std::length_error>([&] { Value(too_wide, 0); },
                                            "Initializer '" + too_wide.substr(0, 59) +
                                                "\u2026' too long for type (Value 255).");
    // The width itself is refused here, so the type is out_of_range and not length_error. Cut to
    // an unsigned byte before the check, these widths would turn into 255, 0 and 160 and pass as
    // valid ones.
    for (int width : {-1, 256, 100000}) {
        SCOPED_TRACE(width);
        EXPECT_THROW(Value{width}, std::out_of_range);
        EXPECT_THROW(Value('H', width), std::out_of_range);
        EXPECT_THROW(Value("H", width), std::out_of_range);
    }
}

TEST(Value, AssignmentFillsTheHighBits)
{
    // Hexadecimal text gives four levels per digit: "1F" is LLLHHHHH, then two L up to width 10,
    // and a level letter is repeated four times, "Z3" being zzzzLLHH. resize works at the high end
    // and fills with L whatever the levels are: "HzLp" cut to 2 is "Lp", "zH" widened to 5 is
    // "LLLzH".
    expect_cases({
        {"text HL into 4", [] { return assigned_text(4, "HL"); }, "LLHL"},
        {"text zH into 4", [] { return assigned_text(4, "zH"); }, "uuzH"},
        {"text pH into 4", [] { return assigned_text(4, "pH"); }, "uupH"},
        {"text into empty", [] { return assigned_text(0, "zzLH"); }, "zzLH"},
        {"text into empty, heap", [] { return assigned_text(0, "HHHHLLLLz"); }, "HHHHLLLLz"},
        {"empty view without storage into 2", [] { Value v("HH", 0); v.set_text(std::string_view()); return v; }, "LL"},
        {"value pH into 4", [] { return assigned(4, Value("pH", 0)); }, "LLpH"},
        {"value zH into 4", [] { return assigned(4, Value("zH", 0)); }, "uuzH"},
        {"value xL into 4", [] { return assigned(4, Value("xL", 0)); }, "uuxL"},
        {"value U into 3", [] { return assigned(3, Value("U", 0)); }, "uuU"},
        {"value equal width", [] { return assigned(3, Value("nzp", 0)); }, "nzp"},
        {"value into empty", [] { return assigned(0, Value("HzL", 0)); }, "HzL"},
        {"value into wider heap", [] { return assigned(12, Value("HH", 0)); }, "LLLLLLLLLLHH"},
        {"value heap into heap", [] { return assigned(10, Value("HHHHHHHHH", 0)); }, "LHHHHHHHHH"},
        {"level z into 4", [] { return assigned_level(4, 'z'); }, "LLLz"},
        {"level u into 4", [] { return assigned_level(4, 'u'); }, "uuuu"},
        {"level U into 2", [] { return assigned_level(2, 'U'); }, "uU"},
        {"level H into empty", [] { return assigned_level(0, 'H'); }, "H"},
        {"hex text", [] { Value v(10); v.set_hex_text("1F"); return v; }, "LLLLLHHHHH"},
        {"hex text with level", [] { Value v(8); v.set_hex_text("Z3"); return v; }, "zzzzLLHH"},
        {"fill", [] { Value v(3); v.fill('p'); return v; }, "ppp"},
        {"set_undefined", [] { Value v("HL", 0); v.set_undefined(); return v; }, "uu"},
        {"set_high_impedance", [] { Value v("HL", 0); v.set_high_impedance(); return v; }, "zz"},
        {"set_width_undefined heap", [] { Value v("HL", 0); v.set_width_undefined(9); return v; }, "uuuuuuuuu"},
        {"set_width_undefined inline", [] { Value v(20); v.set_width_undefined(2); return v; }, "uu"},
        {"resize narrower", [] { Value v("HzLp", 0); v.resize(2); return v; }, "Lp"},
        {"resize wider", [] { Value v("zH", 0); v.resize(5); return v; }, "LLLzH"},
        {"resize across heap", [] { Value v("zH", 0); v.resize(10); return v; }, "LLLLLLLLzH"},
        {"resize back inline", [] { Value v("HLLLLLLLLLzH", 0); v.resize(3); return v; }, "LzH"},
        {"resize to 0", [] { Value v("HL", 0); v.resize(0); return v; }, ""},
    });
}

// A refused change must leave the old levels and width, so sizes and ranges have to be checked
// before the first write. Each action asks too much of four bits: "HLHLH" has five levels, "1F"
// expands to eight, and 16 needs five bits.
TEST(Value, FailedOperationsKeepTheValue)
{
    const std::vector<std::pair<const char*, std::function<void(Value&)>>> failures = {
        {"wider value", [](Value& v) { v = Value("HLHLH", 0); }},
        {"longer text", [](Value& v) { v = "HLHLH"; }},
        {"longer hex", [](Value& v) { v.set_hex_text("1F"); }},
        {"bad width", [](Value& v) { v.set_width_undefined(256); }},
        {"bad resize", [](Value& v) { v.resize(-1); }},
        {"too big int", [](Value& v) { v.set_int(16); }},
    };
    for (const auto& [name, action] : failures) {
        SCOPED_TRACE(name);
        Value v("zHLp", 0);
        EXPECT_ANY_THROW(action(v));
        EXPECT_EQ(v.to_string(), "zHLp");
    }
    // Between two Values the message gives the two widths; for text it quotes the text instead, as
    // the next test shows.
    expect_throw_message<std::length_error>(
        [] { Value v(4); v = Value("HLHLH", 0); }, "Initializer mismatch 5 vs 4");
}

TEST(Value, TextMayComeFromTheValueItself)
{
    // One text of four levels and one of ten, so that both a short and a long buffer are read
    // while they are being rewritten.
    for (const char* text : {"HzLp", "HHHHLLLLzz"}) {
        SCOPED_TRACE(text);
        Value v(text, 0);
        v = v.c_str();
        EXPECT_EQ(v.to_string(), text);
        // The source now overlaps the target one place further on. It has one level fewer, so it
        // lands where it already was and the first place gets the fill. "HHHLLLLzz" starts with H
        // and is still filled with u, so an undefined level anywhere in the text decides, not just
        // the first.
        v = std::string_view(v.c_str() + 1);
        EXPECT_EQ(v.to_string().substr(1), std::string(text).substr(1));
        EXPECT_EQ(v.char_at(0), 'u');
    }
    expect_throw_message<std::length_error>(
        [] { Value v(4); v = "HLHLH"; }, "Initializer 'HLHLH' too long for type (Value 4).");
}

TEST(Value, CopiesAreIndependentAndMovesLeaveEmpty)
{
    for (int width : {3, 8, 9, 16, 17, 200}) {
        SCOPED_TRACE(width);
        Value original(width);
        Value copy(original);
        // Filling the copy would show up in the original if the two shared a buffer.
        copy.fill('H');
        EXPECT_TRUE(original.is_all_undefined());

        Value assigned_copy;
        assigned_copy = copy;
        assigned_copy.bit(0) = 'L';
        EXPECT_EQ(copy.bit(0), 'H');

        Value moved(std::move(copy));
        EXPECT_EQ(moved.to_string(), std::string(width, 'H'));
        // The standard library promises little about moved-from objects, but Value promises width
        // 0 and an empty, terminated text, and callers may read it.
        EXPECT_EQ(copy.width(), 0);
        EXPECT_STREQ(copy.c_str(), "");

        // Through a reference, so that no compiler takes the self-assignment for a slip.
        const Value& itself = moved;
        moved = itself;
        EXPECT_EQ(moved.width(), width);
    }
    // A member that takes Value past 18 bytes fails here.
    EXPECT_LE(sizeof(Value), 18u);
}

TEST(Value, MoveAssignmentGivesWhatCopyAssignmentGives)
{
    // Handing over the source's storage is right only when the target is empty or equally wide.
    // Otherwise the target's width must hold and the fill be applied: "HL" into 5 is "LLLHL". "Hz"
    // into 5 is "uuuHz", so a low undefined level is enough to make the fill u.
    struct Case {
        int target_width;
        const char* source;
        const char* result;
    } cases[] = {
        {0, "HLz", "HLz"},
        {3, "HLz", "HLz"},
        {5, "HL", "LLLHL"},
        {5, "Hz", "uuuHz"},
        {0, "HHHHLLLLHHHHLLLLH", "HHHHLLLLHHHHLLLLH"},
        {17, "HHHHLLLLHHHHLLLLH", "HHHHLLLLHHHHLLLLH"},
        {20, "HHHHLLLLHHHHLLLLH", "LLLHHHHLLLLHHHHLLLLH"},
        {16, "HL", "LLLLLLLLLLLLLLHL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Value copied(c.target_width);
        const Value source(c.source, 0);
        copied = source;
        Value moved(c.target_width);
        Value moving(c.source, 0);
        moved = std::move(moving);
        EXPECT_EQ(copied.to_string(), c.result);
        EXPECT_EQ(moved.to_string(), c.result);
    }
    Value narrow(2);
    // The temporary picks the move assignment, which has to refuse three levels for two bits
    // before it touches the target.
    EXPECT_THROW(narrow = Value("HLH", 0), std::length_error);
    EXPECT_EQ(narrow.to_string(), "uu") << "a refused assignment leaves the value as it was";
}

// bit counts from the right, as binary digits do, and char_at from the left, as text does. In
// "HLzpn" bit 1 is the p and character 0 the H, so the two writes give "uLzxn".
TEST(Value, BitAndCharAtAddressOppositeEnds)
{
    Value v("HLzpn", 0);
    EXPECT_EQ(v.bit(0), 'n');
    EXPECT_EQ(v.bit(4), 'H');
    EXPECT_EQ(v.char_at(0), 'H');
    EXPECT_EQ(v.char_at(4), 'n');
    v.bit(1) = 'x';
    v.char_at(0) = 'u';
    EXPECT_EQ(v.to_string(), "uLzxn");

    Value wide(std::string("H") + std::string(15, 'L'), 0);
    EXPECT_EQ(wide.bit(15), 'H');
    EXPECT_EQ(std::as_const(wide).char_at(0), 'H');

    // 5 is the first index past a width of 5. A negative index is refused with the same wording.
    for (int index : {5, -1, 1000}) {
        SCOPED_TRACE(index);
        expect_throw_message<std::out_of_range>(
            [&] { v.bit(index); }, "Value: Index " + std::to_string(index) + " larger than size 5");
        EXPECT_THROW(std::as_const(v).char_at(index), std::out_of_range);
    }
    EXPECT_THROW(Value().bit(0), std::out_of_range);
}

TEST(Value, LevelQueries)
{
    // `is` needs a width of exactly one, so "HH" is not 'H' though it contains it, and the empty
    // value is no level at all. is_not is the plain opposite of `is`. Letter case is ignored on
    // both sides.
    struct Case {
        const char* text;
        char level;
        bool is, is_not, contains;
    } cases[] = {
        {"H", 'H', true, false, true},
        {"h", 'H', true, false, true},
        {"U", 'u', true, false, true},
        {"L", 'H', false, true, false},
        {"HH", 'H', false, true, true},
        {"", 'H', false, true, false},
        {"LzL", 'Z', false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.level);
        Value v(c.text, 0);
        EXPECT_EQ(v.is(c.level), c.is);
        EXPECT_EQ(v.is_not(c.level), c.is_not);
        EXPECT_EQ(v.contains(c.level), c.contains);
    }
}

TEST(Value, DefinednessQueries)
{
    // With no levels, all three questions hold for the empty value. Pull levels count as not
    // defined, although to_int can read them. The last two texts differ in their final level only,
    // so a scan that stops early is caught.
    struct Case {
        const char* text;
        bool defined, all_undefined, all_high_impedance;
    } cases[] = {
        {"", true, true, true},
        {"HLhl", true, false, false},
        {"HLz", false, false, false},
        {"pL", false, false, false},
        {"nL", false, false, false},
        {"Lx", false, false, false},
        {"LU", false, false, false},
        {"uUu", false, true, false},
        {"zZz", false, false, true},
        {"zzzzzzzzzzzzzzzz", false, false, true},
        {"zzzzzzzzzzzzzzzu", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value v(c.text, 0);
        EXPECT_EQ(v.is_defined(), c.defined);
        EXPECT_EQ(v.is_all_undefined(), c.all_undefined);
        EXPECT_EQ(v.is_all_high_impedance(), c.all_high_impedance);
    }
}

// There is one character to give only at width 1; width 0 and width 2 are refused alike.
TEST(Value, AsCharNeedsOneBit)
{
    EXPECT_EQ(Value("z", 0).as_char(), 'z');
    EXPECT_THROW(Value("zz", 0).as_char(), std::bad_cast);
    EXPECT_THROW(Value().as_char(), std::bad_cast);
}

TEST(Value, ComparisonIgnoresCaseButNotWidth)
{
    // "LH" and "LHL" are compared in both orders, since a loop over the shorter one alone would
    // call them equal. The checks below send each pair through every overload, so that Value, C
    // string and std::string on either side agree.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"LLHL", "llhl", true},
        {"uZp", "UzP", true},
        {"LH", "LHL", false},
        {"LHL", "LH", false},
        {"LH", "HL", false},
        {"", "", true},
        {"HHHHHHHHHHz", "hhhhhhhhhhZ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Value a(c.a, 0);
        const Value b(c.b, 0);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
        EXPECT_EQ(a != b, !c.equal);
        EXPECT_EQ(a == c.b, c.equal);
        EXPECT_EQ(a == std::string(c.b), c.equal);
        EXPECT_EQ(c.b == a, c.equal);
        EXPECT_EQ(a.equals_text(c.b), c.equal);
        EXPECT_EQ(a != c.b, !c.equal);
    }
}

TEST(Value, MatchesTreatsXAsWildcard)
{
    // A lone x accepts any width, even 0. In a longer pattern an x stands for one level and the
    // widths must agree, so "xx" does not match "H". The wildcard belongs to the pattern: a value
    // of x does not match L.
    struct Case {
        const char* value;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"LHz", "x", true},
        {"", "X", true},
        {"HHHHHHHHHHHH", "x", true},
        {"LHz", "LXz", true},
        {"LHz", "lhZ", true},
        {"LHz", "LX", false},
        {"LHz", "LHZZ", false},
        {"LHz", "LHL", false},
        {"H", "xx", false},
        {"x", "L", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " ~ " + c.pattern);
        EXPECT_EQ(Value(c.value, 0).matches(c.pattern), c.matches);
    }
}

TEST(Value, SetIntWritesTwosComplementAndRefusesWhatDoesNotFit)
{
    // A positive n is refused once it reaches 2 to the power of the width: 15 fits four bits, 16
    // does not. From width 31 on every positive int fits. A negative n is cut to its low bits and
    // not refused: -9 ends in 0111, so four bits hold LHHH. Beyond 32 bits the sign is carried on,
    // -2 in 36 bits being H throughout except for the last L.
    struct Case {
        int width;
        int n;
        const char* expected; // nullptr: refused
    } cases[] = {
        {4, 15, "HHHH"},
        {4, 16, nullptr},
        {4, 5, "LHLH"},
        {4, -1, "HHHH"},
        {4, -8, "HLLL"},
        {4, -9, "LHHH"},
        {0, 0, ""},
        {0, 1, nullptr},
        {0, -1, ""},
        {1, 1, "H"},
        {1, 2, nullptr},
        {1, -1, "H"},
        {30, (1 << 30) - 1, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"},
        {30, 1 << 30, nullptr},
        {31, 5, "LLLLLLLLLLLLLLLLLLLLLLLLLLLLHLH"},
        {31, 2147483647, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"},
        {31, -(1 << 30), "HLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"},
        {31, -(1 << 30) - 1, "LHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"},
        {32, -2147483647 - 1, "HLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"},
        {36, -2, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHL"},
        {36, 3, "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLHH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " n " + std::to_string(c.n));
        Value v(c.width);
        if (c.expected) {
            v.set_int(c.n);
            EXPECT_EQ(v.to_string(), c.expected);
        } else {
            expect_throw_message<std::out_of_range>([&] { v.set_int(c.n); }, "Number cannot be represented in value");
            // The value was built undefined, so a refused number must not have written a single
            // bit.
            EXPECT_TRUE(v.is_all_undefined());
        }
    }
}

TEST(Value, ToIntReadsStrongLevelsAndRefusesUnknownOnes)
{
    // Pull levels and '?' are read as digits too: p and ? as 0, n as 1, so "HpHn" is binary 1010,
    // or 10. The levels z, x and u are refused, and the message quotes the level in its own letter
    // case.
    struct Case {
        const char* text;
        int expected;
        const char* error; // the domain error's message, or nullptr
    } cases[] = {
        {"", 0, nullptr},
        {"LLHL", 2, nullptr},
        {"hHlL", 12, nullptr},
        {"HpHn", 10, nullptr},
        {"H?H", 5, nullptr},
        {"HzH", 0, "Cannot interpret 'z' as a binary digit."},
        {"xH", 0, "Cannot interpret 'x' as a binary digit."},
        {"LU", 0, "Cannot interpret 'U' as a binary digit."},
        {"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 2147483647, nullptr},
        {"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLHH", 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v(c.text, 0);
        if (c.error)
            expect_throw_message<std::domain_error>([&] { v.to_int(); }, c.error);
        else
            EXPECT_EQ(v.to_int(), c.expected);
    }
    // The first text is 2 to the power of 31, one more than the largest int. It is the number that
    // counts, not the width: the long text of leading L above still reads as 3.
    for (const char* too_big : {"HLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"}) {
        SCOPED_TRACE(too_big);
        EXPECT_THROW(Value(too_big, 0).to_int(), std::out_of_range);
    }
}

TEST(Value, HexAndDisplayStrings)
{
    // Digits are grouped from the right and leading zeros dropped: HLHLH is 1 0101, or "15", and
    // the empty value gives "0". The value with ten digits shows that the result is not limited to
    // an int. The display text uses hexadecimal only if no information is lost: "pL" could be
    // written "0" but is shown as its levels.
    struct Case {
        const char* text;
        const char* hex; // nullptr: to_hex_string refuses
        const char* display;
    } cases[] = {
        {"HHHHHHHH", "ff", "ff"},
        {"LLLL", "0", "0"},
        {"", "0", "0"},
        {"HLHLH", "15", "15"},
        {"LLLLLLLLLLLLHLHL", "a", "a"},
        {"HLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLH", "8000000001", "8000000001"},
        {"LLzz", nullptr, "LLzz"},
        {"pL", "0", "pL"},
        {"Hu", nullptr, "Hu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v(c.text, 0);
        if (c.hex)
            EXPECT_EQ(v.to_hex_string(), c.hex);
        else
            EXPECT_THROW(v.to_hex_string(), std::domain_error);
        EXPECT_EQ(v.to_display_string(), c.display);
    }
}
