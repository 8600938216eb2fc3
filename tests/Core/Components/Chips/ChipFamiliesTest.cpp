/*
 * Checks how the family and delay parameters of five chip models decide the gate delay and how bad
 * values are refused. The models are built directly, so that only their own rules act, and their
 * delay is read back from the tool tip text. The same refusals are then tried through
 * ComponentList, which adds the type table's defaults. Two tables of cases feed the first three
 * tests, and the last one shows where the table's defaults change the result.
 */
#include "Circuit/ComponentList.h"
#include "Components/Chips/DM74x574.h"
#include "Components/Chips/SN74x174.h"
#include "Components/Chips/SN74x273.h"
#include "Components/Chips/SN74x688.h"
#include "Components/Chips/SN74x74.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A family model made directly from the parameters, without the table's
// defaults (the 74x574's default delay would hide its family).
std::unique_ptr<Component> make_family_chip(const std::string& type, const ParaMap& parameters)
{
    if (type == "74x74")
        return std::make_unique<SN74x74>("u1", parameters);
    if (type == "74x174")
        return std::make_unique<SN74x174>("u1", parameters);
    if (type == "74x273")
        return std::make_unique<SN74x273>("u1", parameters);
    if (type == "74x688")
        return std::make_unique<SN74x688>("u1", parameters);
    // A type not named above ends here as a 74x574, so a new chip in the case tables needs its own
    // branch first.
    return std::make_unique<DM74x574>("u1", parameters);
}

// The delay a family model shows in its tool tip.
std::string delay_of(const Component& chip)
{
    const std::string text = chip.get_extra_description();
    const std::string prefix = "<br>Delay: <i>";
    // The 4 is the length of the closing tag: "<br>Delay: <i>35</i>" has 20 characters, less 14
    // for the prefix and 4 for the tag leaves "35". A text without the prefix comes back whole, so
    // a failed comparison shows what the chip really said.
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size(), text.size() - prefix.size() - 4) : text;
}

struct FamilyCase {
    const char* type;
    const char* parameters;
    const char* delay;
};

// For each chip an empty parameter text must give the same delay as LS, and an explicit delay must
// win over the family named beside it.
const FamilyCase family_cases[] = {
    {"74x74", "(family=F)", "11"},      {"74x74", "(family=AS)", "11"},      {"74x74", "(family=ALS)", "18"},
    {"74x74", "(family=LS)", "35"},     {"74x74", "", "35"},                 {"74x74", "(family=ALS,delay=5)", "5"},
    {"74x174", "(family=F)", "14"},     {"74x174", "(family=AS)", "15"},     {"74x174", "(family=ALS)", "30"},
    {"74x174", "(family=LS)", "35"},    {"74x174", "", "35"},                {"74x174", "(delay=3)", "3"},
    {"74x273", "(family=LS)", "27"},    {"74x273", "", "27"},                {"74x273", "(family=LS,delay=9)", "9"},
    {"74x688", "(family=ALS)", "22"},   {"74x688", "(family=LS)", "25"},     {"74x688", "", "25"},
    {"74x688", "(family=ALS,delay=40)", "40"},
    {"74x574", "(family=F)", "13"},     {"74x574", "(family=AS)", "10"},     {"74x574", "(family=ALS)", "18"},
    {"74x574", "(family=LS)", "28"},    {"74x574", "", "28"},                {"74x574", "(family=ALS,delay=7)", "7"},
};

struct RefusedCase {
    const char* type;
    const char* family;
    const char* message;
};

// Family names are case-sensitive, and each model has its own set: ALS is refused by the 74x273
// but accepted by the 74x174.
const RefusedCase refused_cases[] = {
    {"74x74", "ls", "Error: unknown device family of SN74x74: 'ls'."},
    {"74x174", "S", "Error: unknown device family of SN74x174: 'S'."},
    {"74x273", "ALS", "Error: unknown/unsupported device family of SN74x273: 'ALS'."},
    {"74x688", "F", "Error: unknown/unsupported device family of SN74x688: 'F'."},
    {"74x574", "als", "Error: unknown device family of SN74x574: 'als'."},
};

}

TEST(ChipFamilies, FamilyChoosesTheDelayAndDelayOverridesIt)
{
    for (const FamilyCase& c : family_cases)
        EXPECT_EQ(delay_of(*make_family_chip(c.type, ParaMap(c.parameters))), c.delay)
            << c.type << c.parameters;
}

TEST(ChipFamilies, UnknownFamilyIsRefusedWithTheModelsMessage)
{
    for (const RefusedCase& c : refused_cases) {
        const std::string parameters = std::string("(family=") + c.family + ")";
        // EXPECT_THROW would hide the error's text, so the exception is caught by hand; the
        // failure line is reached only if the constructor returns.
        try {
            make_family_chip(c.type, ParaMap(parameters));
            ADD_FAILURE() << c.type << " accepted " << c.family;
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.message);
        }
        // Nothing is created through the table either.
        ComponentList list;
        EXPECT_THROW(list.create_component(c.type, "u1" + parameters), Error) << c.type;
        EXPECT_EQ(list.size(), 0u);
    }
}

TEST(ChipFamilies, RefusedParametersLeaveTheDelayAsItWas)
{
    for (const RefusedCase& c : refused_cases) {
        std::unique_ptr<Component> chip = make_family_chip(c.type, ParaMap("(delay=12)"));
        // The delay of 3 is valid by itself and stands before the bad family, so still reading 12
        // afterwards proves that a refused set is not applied in part.
        EXPECT_THROW(chip->set_parameters(ParaMap(std::string("(delay=3,family=") + c.family + ")")), Error);
        EXPECT_THROW(chip->set_parameters(ParaMap("(delay=soon)")), Error);
        EXPECT_EQ(delay_of(*chip), "12") << c.type;
    }
}

TEST(ChipFamilies, TheTablesDefaultDelayHidesThe574sFamily)
{
    ComponentList list;
    // AS alone would give 10, but the table's default delay of 28 joins the parameters and
    // overrides the family. The 74x74 has only a family as default, so there AS takes effect.
    EXPECT_EQ(delay_of(*list.create_component("74x574", "u1(family=AS)")), "28");
    EXPECT_EQ(delay_of(*list.create_component("74x574", "u2(family=ALS,delay=7)")), "7");
    EXPECT_EQ(delay_of(*list.create_component("74x74", "u3(family=AS)")), "11");
}
