/*
 * Checks how a pin name's negation mark is rewritten: normalize_pin_name turns one leading slash
 * into an underscore, and pin_name_forms gives the plain and underscore spellings plus a negated
 * flag.
 */
#include "Components/PLD/PinNameForms.h"

#include <gtest/gtest.h>

TEST(PinNameForms, NormalizesOnlyALeadingSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/OE", "_OE"}, {"OE", "OE"}, {"_OE", "_OE"}, {"A/B", "A/B"}, {"//A", "_/A"}, {"", ""}, {"/", "_"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(normalize_pin_name(name), expected) << "'" << name << "'";
}

TEST(PinNameForms, GivesThePlainAndTheUnderscoreForm)
{
    struct {
        const char* name;
        const char* plain;
        const char* underscore;
        // Set by a leading slash or underscore. Just one mark is stripped, so "__A" gives plain
        // "_A", and an empty name still gets "_".
        bool negated;
    } const cases[] = {
        {"OE", "OE", "_OE", false}, {"/OE", "OE", "_OE", true}, {"_OE", "OE", "_OE", true},
        {"__A", "_A", "__A", true}, {"", "", "_", false},       {"/", "", "_", true},
    };
    for (const auto& c : cases) {
        PinNameForms forms = pin_name_forms(c.name);
        EXPECT_EQ(forms.plain, c.plain) << "'" << c.name << "'";
        EXPECT_EQ(forms.underscore, c.underscore) << "'" << c.name << "'";
        EXPECT_EQ(forms.negated, c.negated) << "'" << c.name << "'";
    }
}
