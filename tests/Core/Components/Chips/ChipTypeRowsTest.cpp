/*
 * Pins down what the component type table and ComponentList promise for the chips: default
 * parameters, help text, extra description, parameter names and port order. One table of rows
 * drives the first two tests, which ask the type functions and then create a part of each type.
 * The remaining tests hold their own short lists. The comparisons are of exact text, so a changed
 * word, port order or default shows up as a failure here.
 */
#include "Circuit/ComponentList.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Core/Components/PartBench.h"
#include "Error.h"

#include <gtest/gtest.h>

namespace {

// The expected texts for one type; an empty extra_description means that the part adds nothing to
// its tool tip, and empty defaults mean that the table supplies no parameters.
struct ChipRow {
    const char* type;
    const char* defaults;
    const char* help;
    const char* extra_description;
};

const char* const delay_help = "<b>delay</b> The gate delay in ns.";
const char* const ls_as_als_help =
    "<b>family</b> Which device family variant to be considered. Supported values are: LS, AS and ALS. It "
    "affects the timing behaviour.<p><b>delay</b> The gate delay in ns.<p>If both parameters are specified, "
    "the <b>delay</b> parameter overrides <b>family<b>";

// Every chip type, in table order, with its defaults, its help text and the
// extra description of a part made with the defaults.
const ChipRow rows[] = {
    {"74x74", "(family=LS)", ls_as_als_help, "<br>Delay: <i>35</i>"},
    {"74LS78A", "(delay=20)", delay_help, ""},
    {"74LS125", "(delay=25)", delay_help, ""},
    {"74LS137", "(delay=38)", delay_help, ""},
    {"74LS139", "(delay=38)", delay_help, ""},
    {"74LS154", "(delay=23)", delay_help, ""},
    {"74x174", "", ls_as_als_help, "<br>Delay: <i>35</i>"},
    {"74LS191", "(delay=52)", delay_help, ""},
    {"74LS244", "(delay=33)", delay_help, ""},
    {"74x273", "(family=LS)",
     "<b>family</b> Which device family variant to be considered. Supported values are only LS.<p><b>delay</b> "
     "The gate delay in ns.<p>If both parameters are specified, the <b>delay</b> parameter overrides "
     "<b>family<b>",
     "<br>Delay: <i>27</i>"},
    {"74LS283", "(delay=24)", "<b>delay</b> The gate delay in ns. Default is 24 ns.", ""},
    {"74LS374", "(delay=28)", delay_help, ""},
    {"74x574", "(delay=28,family=LS)", ls_as_als_help, "<br>Delay: <i>28</i>"},
    {"74x688", "(family=LS)",
     "<b>family</b> Which device family variant to be considered. Supported values are: LS (25ns) and ALS (22 "
     "ns). It affects the timing behaviour.<p><b>delay</b> The gate delay in ns.<p>If both parameters are "
     "specified, the <b>delay</b> parameter overrides <b>family<b>",
     "<br>Delay: <i>25</i>"},
    {"74AS867", "(delay=16)", delay_help, ""},
};

}

TEST(ChipTypeRows, DefaultsAndHelpTexts)
{
    for (const ChipRow& row : rows) {
        EXPECT_TRUE(is_component_type(row.type)) << row.type;
        // The text form puts delay before family, as in "(delay=28,family=LS)", so the expected
        // strings must keep that order.
        EXPECT_EQ(component_default_options(row.type).to_text(), row.defaults) << row.type;
        EXPECT_EQ(component_help_text(row.type), row.help) << row.type;
    }
}

TEST(ChipTypeRows, EachTypeIsCreatedByNameWithItsDefaults)
{
    ComponentList list;
    for (const ChipRow& row : rows) {
        // No parentheses follow the name, so the parameters of the new part can come only from the
        // table.
        Component* part = list.create_component(row.type, "u1");
        // An ASSERT is needed because the lines below go through the pointer; a null must end the
        // test here.
        ASSERT_NE(part, nullptr) << row.type;
        EXPECT_EQ(part->get_type(), row.type);
        EXPECT_EQ(part->get_parameters_text(), row.defaults) << row.type;
        EXPECT_EQ(part->get_extra_description(), row.extra_description) << row.type;
    }
    // The parts share the name "u1" on purpose of the loop, and the list must still hold one for
    // each row, 15 in all, so an equal name neither replaces nor refuses a part.
    EXPECT_EQ(list.size(), std::size(rows));
}

TEST(ChipTypeRows, ClassNamesWithTheirMakerPrefixAreNoTypes)
{
    // The last name differs from a real type only in its small letters, so the lookup must respect
    // case.
    for (const char* class_name : {"DM74LS283", "SN74x74", "DM74x574", "SN74AS867", "74ls283"})
        EXPECT_FALSE(is_component_type(class_name)) << class_name;
}

TEST(ChipTypeRows, ParameterNames)
{
    ComponentList list;
    using Names = std::vector<std::string>;
    // Vectors compare element by element, so the names must come in this order, delay first.
    const Names family{"delay", "family"};
    const Names delay{"delay"};
    EXPECT_EQ(list.create_component("74x74", "a")->parameter_names(), family);
    EXPECT_EQ(list.create_component("74x174", "b")->parameter_names(), family);
    EXPECT_EQ(list.create_component("74x273", "c")->parameter_names(), family);
    EXPECT_EQ(list.create_component("74x688", "d")->parameter_names(), family);
    EXPECT_EQ(list.create_component("74LS78A", "e")->parameter_names(), delay);
    EXPECT_EQ(list.create_component("74AS867", "f")->parameter_names(), delay);
    // The chips built as circuits keep the circuit's empty list.
    EXPECT_EQ(list.create_component("74LS374", "g")->parameter_names(), Names{});
    // An empty list does not mean that no parameters are taken: this type has both delay and
    // family among its defaults.
    EXPECT_EQ(list.create_component("74x574", "h")->parameter_names(), Names{});
    EXPECT_EQ(list.create_component("74LS154", "i")->parameter_names(), Names{});
}

TEST(ChipTypeRows, PortsInCreationOrder)
{
    // Each port is its name, then < for an input or > for an output, then a space, which also ends
    // the last port. The order is that of creation, so in the 74x174 each output stands before its
    // data input.
    const std::pair<const char*, const char*> chips[] = {
        {"74LS244", "1A< 1Y> 1_G< 2A< 2Y> 2_G< "},
        {"74LS283", "A< B< C> cin< cout> "},
        {"74x74", "_SD1< _CD1< CP1< D1< Q1> _Q1> _SD2< _CD2< CP2< D2< Q2> _Q2> "},
        {"74LS78A", "_CLR< _CLK< _1PRE< 1J< 1K< 1Q> _1Q> _2PRE< 2J< 2K< 2Q> _2Q> "},
        {"74x174", "_CLR< CLK< 1Q> 1D< 2Q> 2D< 3Q> 3D< 4Q> 4D< 5Q> 5D< 6Q> 6D< "},
        {"74x273", "_CLR< clk< D< Q> "},
        {"74x574", "clk< _OE< Q> D< "},
        {"74LS191", "_CTEN< D_U< CLK< _LOAD< MAXMIN> _RCO> DCBA< QDCBA> "},
        {"74AS867", "S0< S1< _ENT< _ENP< CLK< _RCO> HA< QHA> "},
        {"74LS137", "A< B< C< _GL< G1< _G2< Y> "},
        {"74x688", "_G< _P=Q> P< Q< "},
    };
    ComponentList list;
    for (const auto& [type, ports] : chips)
        EXPECT_EQ(port_names(*list.create_component(type, "u1")), ports) << type;
}
