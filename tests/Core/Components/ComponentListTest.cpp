/*
 * Tests the lookup of component types by name and the list that creates parts from them. Two small
 * models, Wire and SN74x99, fill a private table, so most tests do not depend on the built-in one.
 * ComponentList looks up the type, splits the instance text into name and parameters, lays the
 * parameters over the type's defaults and keeps the part. When one of these steps is refused, the
 * list stays as it was.
 */
#include "Components/ComponentList.h"

#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// A one-input model with the statics the table asks of a part.
class Wire : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "Wire";

    Wire(const std::string& name, const ParaMap& parameters)
        : Wire(class_name, name, parameters)
    {
    }

    // The colour means nothing to the model; it is there to show that defaults are carried along
    // and printed in key order, with colour before delay.
    static ParaMap default_options() { return ParaMap("(delay=1,colour=red)"); }
    static std::string help_text() { return "<b>delay</b> The gate delay in ns."; }
    void evaluate(int) override {}

    Port* in;

protected:
    // Lets a derived model pass its own class name, while the public constructor passes Wire's.
    Wire(const char* type, const std::string& name, const ParaMap& parameters)
        : SingleDelayComponent(type, name, parameters)
        , in(create_pin(PortDirection::Input, "in"))
    {
        // During construction this call cannot reach an override in a class derived from Wire.
        apply_parameters();
    }
};

// A chip whose class name carries a maker prefix.
class SN74x99 : public Wire {
public:
    static constexpr const char* class_name = "SN74x99";

    SN74x99(const std::string& name, const ParaMap& parameters)
        : Wire(class_name, name, parameters)
    {
    }

    static ParaMap default_options() { return ParaMap(); }
    static std::string help_text() { return "chip"; }
};

// The table refers to this array and does not copy it, as the pointer comparison with rows[1]
// shows, so the array must live as long as the table.
constexpr std::array rows{component_type_entry<Wire>(), component_type_entry<SN74x99>()};
const ComponentTypeTable table{rows};

}

TEST(ComponentTypeTableTest, LookupsCompareTheNormalisedNameExactly)
{
    EXPECT_TRUE(table.is_component_type("Wire"));
    EXPECT_FALSE(table.is_component_type("wire"));
    // The maker prefix is dropped when the row is made, not when a name is looked up. SN74x99 is
    // therefore found as 74x99 only.
    EXPECT_TRUE(table.is_component_type("74x99"));
    EXPECT_FALSE(table.is_component_type("SN74x99"));
    EXPECT_EQ(table.help_text("Wire"), "<b>delay</b> The gate delay in ns.");
    EXPECT_EQ(table.help_text("Nothing"), "");
    EXPECT_EQ(table.default_options("Wire").to_text(), "(colour=red,delay=1)");
    EXPECT_EQ(table.default_options("Nothing").size(), 0u);
    EXPECT_EQ(table.find("74x99"), &rows[1]);
}

TEST(ComponentTypeTableTest, BuiltInTableAnswersForUnknownTypes)
{
    EXPECT_FALSE(is_component_type("Nothing"));
    EXPECT_EQ(component_help_text("Nothing"), "");
    EXPECT_EQ(component_default_options("Nothing").size(), 0u);
    // Holder has no row in the built-in table, and a part asking for its help then gets an empty
    // text.
    Holder holder("h");
    EXPECT_EQ(holder.get_help_text(), "");
}

TEST(ComponentListTest, CreatesPartsWithDefaultsOverlaidByTheInstanceText)
{
    ComponentList list(table);
    Component* plain = list.create_component("Wire", "u1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_name(), "u1");
    EXPECT_EQ(plain->get_parameters_text(), "(colour=red,delay=1)");
    EXPECT_EQ(static_cast<Wire*>(plain)->delay(), 1);

    Component* slow = list.create_component("Wire", "u2(delay=9)");
    EXPECT_EQ(slow->get_parameters_text(), "(colour=red,delay=9)");
    EXPECT_EQ(static_cast<Wire*>(slow)->delay(), 9);

    // Empty parentheses count as no parameters and leave the defaults untouched.
    Component* empty = list.create_component("Wire", "u3()");
    EXPECT_EQ(empty->get_parameters_text(), "(colour=red,delay=1)");
    Component* chip = list.create_component("74x99", "ic1");
    EXPECT_EQ(chip->get_type(), "74x99");
    EXPECT_EQ(chip->get_help_text(), "") << "parts ask the built-in table, which has no such row";
    EXPECT_EQ(list.components(), (std::vector<Component*>{plain, slow, empty, chip}));
}

TEST(ComponentListTest, UnknownTypesAndRefusalsAppendNothing)
{
    ComponentList list(table);
    EXPECT_EQ(list.create_component("Nothing", "u1"), nullptr);
    // The first text lacks its closing parenthesis, the second has a character after it; both give
    // the same message.
    for (const char* text : {"u1(size=4", "u1(size=4)x"}) {
        try {
            list.create_component("Wire", text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.message, std::string("Parse error: trailing characters or unmatched paranthesis in "
                                                 "instance specification '")
                          + text + "'.");
        }
    }
    // The texts are well formed at the outer level here, and the refusal comes from the
    // parameters: a delay that is no number, and a quote left open.
    EXPECT_THROW(list.create_component("Wire", "u1(delay=fast)"), Error);
    EXPECT_THROW(list.create_component("Wire", "u1(name=\"open)"), Error);
    EXPECT_TRUE(list.components().empty());
}

TEST(ComponentListTest, SplitInstanceSpec)
{
    // The parameter half keeps its parentheses, and either half may come back empty.
    EXPECT_EQ(split_instance_spec("u1"), (std::pair<std::string, std::string>{"u1", ""}));
    EXPECT_EQ(split_instance_spec("u1(a=1)"), (std::pair<std::string, std::string>{"u1", "(a=1)"}));
    EXPECT_EQ(split_instance_spec("(a=1)"), (std::pair<std::string, std::string>{"", "(a=1)"}));
}

TEST(ComponentListTest, DeleteAllEmptiesTheList)
{
    ComponentList list(table);
    Net net("n", 1);
    auto* part = static_cast<Wire*>(list.create_component("Wire", "u1"));
    // The net outlives the part. If the port stayed listed after delete_all, the net would hold a
    // pointer to a deleted object.
    net.add_port(part->in, NetSide::Outside);
    list.delete_all();
    EXPECT_TRUE(list.components().empty());
    EXPECT_TRUE(net.get_ports().empty()) << "the deleted part left its net";
}
