/*
 * Checks how a component type is found by its name and how a part is built from an instance text
 * such as "c1(size=8)". Each test runs with a small part type registered for the length of that
 * test. The lookups ask the type table directly, while the creation tests go through a component
 * list, where the text is split, the given parameters are laid over the type's defaults and the
 * part is appended. The refusal cases then check that the list stays empty when one of these steps
 * fails.
 */
#include "Components/ComponentTypeTable.h"

#include "Circuit/ComponentList.h"
#include "Core/Circuit/CircuitTestParts.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

namespace {

// A part with two parameters, to show how defaults and given values combine.
class Sized : public Component {
public:
    Sized(const std::string& name, const ParaMap& parameters) : Component("SN74x999", name, parameters)
    {
        // Inside a constructor this call reaches Sized's own version. The member initializer of
        // "applied" has already run, so the count goes from 0 to 1 here.
        apply_parameters();
    }
    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {"size", "delay"}; }
    void apply_parameters() override
    {
        // Counted before the check, so a refused value counts as a call too.
        ++applied;
        if (get_parameters().has("size") && get_parameters().at("size") == "bad")
            throw Error("Bad size in '%s'.", get_name().c_str());
    }

    int applied = 0;
};

// The key is the normalised name: "SN74x999" is registered as "74x999", and the lookups below must
// use that form.
const ComponentTypeEntry sized_entry{
    [] { return normalize_part_name("SN74x999"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new Sized(name, parameters); },
    [] { return ParaMap("(size=1,delay=7)"); },
    [] { return std::string("<b>size</b> The width."); },
};

class ComponentTypeTableTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the list goes first, while both registrations
    // still stand.
    TestPartTypes gates;
    ComponentTypeRegistration sized{sized_entry};
    ComponentList list;
};

TEST_F(ComponentTypeTableTest, LookupsCompareTheTypeNameExactly)
{
    EXPECT_TRUE(is_component_type("74x999"));
    EXPECT_FALSE(is_component_type("SN74x999")) << "lookups do not normalise";
    EXPECT_TRUE(is_component_type("And2"));
    EXPECT_FALSE(is_component_type("and2"));
    EXPECT_FALSE(is_component_type("Nothing"));

    // The text form is ordered by key, not by the order given: "(size=1,delay=7)" comes back with
    // delay first.
    EXPECT_EQ(component_default_options("74x999").to_text(), "(delay=7,size=1)");
    EXPECT_EQ(component_default_options("Nothing").size(), 0u);
    EXPECT_EQ(component_help_text("74x999"), "<b>size</b> The width.");
    EXPECT_EQ(component_help_text("Nothing"), "");
}

TEST_F(ComponentTypeTableTest, RegistrationEndsWithItsScope)
{
    {
        // Declared before the registration, so the entry outlives it. The maker may answer null
        // because no part is created here.
        const ComponentTypeEntry entry{
            [] { return std::string("Scoped"); },
            [](const std::string&, const ParaMap&) -> Component* { return nullptr; },
            [] { return ParaMap(); },
            [] { return std::string(); },
        };
        ComponentTypeRegistration scoped(entry);
        EXPECT_TRUE(is_component_type("Scoped"));
    }
    EXPECT_FALSE(is_component_type("Scoped"));
    EXPECT_TRUE(is_component_type("74x999"));
}

TEST_F(ComponentTypeTableTest, SplitsInstanceTexts)
{
    struct Case {
        const char* text;
        const char* name;
        const char* parameters;
    };
    // The parentheses stay with the parameters, so "u1()" gives "()" while "u1" gives an empty
    // text. An empty name is accepted as well.
    const Case accepted[] = {
        {"u1", "u1", ""},
        {"u1()", "u1", "()"},
        {"c1(size=8)", "c1", "(size=8)"},
        {"(a=1)", "", "(a=1)"},
    };
    for (const Case& c : accepted) {
        const auto [name, parameters] = split_instance_spec(c.text);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(parameters, c.parameters) << c.text;
    }
    // The closing parenthesis must be the last character: the first text lacks it, the second goes
    // on after it.
    for (const char* text : {"u1(size=4", "u1(size=4)x"}) {
        try {
            split_instance_spec(text);
            ADD_FAILURE() << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.message, "Parse error: trailing characters or unmatched paranthesis in instance "
                                     "specification '" + std::string(text) + "'.");
        }
    }
}

TEST_F(ComponentTypeTableTest, CreatesPartsWithDefaultsOverlaid)
{
    auto* plain = dynamic_cast<Sized*>(list.create_component("74x999", "u1"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_name(), "u1");
    EXPECT_EQ(plain->get_type(), "74x999");
    EXPECT_EQ(plain->get_parameters_text(), "(delay=7,size=1)");

    auto* sized_part = dynamic_cast<Sized*>(list.create_component("74x999", "c1(size=8)"));
    ASSERT_NE(sized_part, nullptr);
    // Only size was given, so 8 replaces the default 1 and delay keeps its default 7.
    EXPECT_EQ(sized_part->get_parameters_text(), "(delay=7,size=8)");
    EXPECT_EQ(sized_part->applied, 2) << "once by the model, once by set_parameters";
    EXPECT_EQ(list.create_component("74x999", "c2()")->get_parameters_text(), "(delay=7,size=1)");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.contains(sized_part));
}

TEST_F(ComponentTypeTableTest, RefusedCreationsAppendNothing)
{
    EXPECT_EQ(list.create_component("Nothing", "u1"), nullptr);
    EXPECT_THROW(list.create_component("74x999", "u1(size=4"), Error);
    // This text is well formed, so the refusal comes late, from Sized::apply_parameters, and still
    // nothing may be left in the list.
    EXPECT_THROW(list.create_component("74x999", "u1(size=bad)"), Error);
    EXPECT_EQ(list.size(), 0u);
}

}
