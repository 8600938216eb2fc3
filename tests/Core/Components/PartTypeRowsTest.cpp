/*
 * Checks what each part type shows through the component table: default parameters, help text and
 * the part that creation by name gives. One static table of expected rows feeds two tests, one
 * asking the table functions directly and one building a part of each type in a ComponentList. The
 * others cover the exact spelling of type names, instance parameters laid over the defaults, and
 * refused parameters.
 */
#include "Circuit/ComponentList.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Components/Const.h"
#include "Error.h"

#include <gtest/gtest.h>

// The defaults are the exact text, parentheses included, that both the table and a newly made part
// must give.
struct PartTypeRow {
    const char* type;
    const char* defaults;
    const char* help;
};

// Shared by the rows whose whole help is this sentence. These rows are compared exactly, so a part
// whose help grows needs a text of its own.
static const char* const delay_help = "<b>delay</b> The gate delay in ns.";

// Every type these parts bring to the table, with its default parameters and
// the beginning of its help text (the whole text where it is short).
static const PartTypeRow rows[] = {
    {"High", "", ""},
    {"Low", "", ""},
    {"PullUp", "", ""},
    {"PullDown", "", ""},
    {"Step", "(delay=100,inverted=0)",
     "<b>delay</b> The time (in ns) before the step is taken.<p><b>inverted</b> If 0, the step is "
     "L->H, if 1 the step is H->L,"},
    {"Delay", "(delay=3)", delay_help},
    {"Inv", "(delay=3)", delay_help},
    {"And", "(delay=3)", delay_help},
    {"Nand", "(delay=3)", delay_help},
    {"Xor", "(delay=3)", delay_help},
    {"Xnor", "(delay=3)", delay_help},
    {"Or", "(delay=3)", delay_help},
    {"Nor", "(delay=3)", delay_help},
    {"Oscillator", "(frequency=1000000,offset=0)",
     "<b>frequency</b> The frequency of the oscillator, in Hz.<p><b>offset</b> The time (in ns) until "
     "the osciallator makes its first positive flank."},
    {"D_flip_flop", "(delay=10)", delay_help},
    {"ThreeStateBuf", "(delay=3)", delay_help},
    {"BusBuffer", "(delay=10,size=8)",
     "<b>delay</b> The buffer delay in ns. Default is 10 ns\n<b>size</b> The buffer bit width. "
     "Default is 10."},
    {"Demux1to4", "(delay=10)",
     "<b>delay</b> The gate delay in ns.<p><b>bus_io</b> If set to 'true', 'yes' or '1', the IO will "
     "be bus-based instead of pin-based. I.e.there will be one 2-bit bus input and a 4-bit bus "
     "output,instead of two invidual input pins, and four individual output pins."},
    {"Join", "(out=8)",
     "The Join component requires an <b>out</b> parameter specifying the size of the output port."},
    {"Split", "(in=8)",
     "The Split component requires an <b>in</b> parameter specifying the size of the input port."},
    {"Splice", "(size=8)",
     "The Splice component makes it possible to connect Nets with different sizes, by using Inout "
     "ports (which do not themselves drive any net, merely connects them)."},
    {"Const", "(size=8,value=ff)",
     "<b>size</b> The bit width of the constant.<p><b>value</b> The value of the constant (will be "
     "truncated to fit within 2^size-1)."},
    {"74LS00", "(delay=10)", delay_help},
    {"74LS04", "(delay=10)", delay_help},
    {"74LS08", "(delay=13)", delay_help},
    {"74LS32", "(delay=14)", delay_help},
};

// Selects the prefix comparison for the types whose rows hold only the opening of the help. A new
// row with a shortened text has to be named here too, or its exact comparison fails.
static bool is_bus_part(const std::string& type)
{
    return type == "Join" || type == "Split" || type == "Splice";
}

TEST(PartTypeRows, DefaultsAndHelpTexts)
{
    for (const PartTypeRow& row : rows) {
        EXPECT_TRUE(is_component_type(row.type)) << row.type;
        EXPECT_EQ(component_default_options(row.type).to_text(), row.defaults) << row.type;
        const std::string help = component_help_text(row.type);
        // A search by rfind from position 0 can match only at index 0, so this is a starts-with
        // test; without the prefix it gives npos.
        if (is_bus_part(row.type))
            EXPECT_EQ(help.rfind(row.help, 0), 0u) << row.type << ": " << help;
        else
            EXPECT_EQ(help, row.help) << row.type;
    }
}

TEST(PartTypeRows, CreateEachTypeByNameWithItsDefaults)
{
    ComponentList list;
    for (const PartTypeRow& row : rows) {
        // The bare name carries no parameters, so the part must report the defaults alone. The
        // list accepts parts that share the name u1.
        Component* part = list.create_component(row.type, "u1");
        ASSERT_NE(part, nullptr) << row.type;
        EXPECT_EQ(part->get_type(), row.type);
        EXPECT_EQ(part->get_name(), "u1") << row.type;
        EXPECT_EQ(part->get_parameters_text(), row.defaults) << row.type;
    }
    EXPECT_EQ(list.size(), std::size(rows));
}

TEST(PartTypeRows, TypeNamesAreNormalisedClassNames)
{
    // The lookup takes the exact name: the chip is listed without DM, and lower case does not find
    // And.
    EXPECT_TRUE(is_component_type("74LS00"));
    EXPECT_FALSE(is_component_type("DM74LS00"));
    EXPECT_FALSE(is_component_type("and"));
}

TEST(PartTypeRows, InstanceParametersOverlayTheDefaults)
{
    ComponentList list;
    auto* constant = dynamic_cast<Const*>(list.create_component("Const", "c1(size=12)"));
    ASSERT_NE(constant, nullptr);
    // The size comes from the instance text and the value from the defaults: ff gives eight H, and
    // four L fill the high end up to 12.
    EXPECT_EQ(constant->value(), "LLLLHHHHHHHH");
    EXPECT_EQ(constant->get_parameters_text(), "(size=12,value=ff)");
}

TEST(PartTypeRows, RefusedParametersCreateNothing)
{
    ComponentList list;
    // A width of 300 is above 255, a size of 0 is below 1, and a frequency of 0 has no period.
    const std::pair<const char*, const char*> refused[] = {
        {"Const", "c1(size=300)"},
        {"BusBuffer", "b1(size=0)"},
        {"Join", "j1(out=8,a=3:0,b=3)"},
        {"Oscillator", "o1(frequency=0)"},
    };
    for (const auto& [type, text] : refused)
        EXPECT_THROW(list.create_component(type, text), Error) << text;
    // A refused part must not be counted, so a caller that catches the Error finds the list as it
    // was.
    EXPECT_EQ(list.size(), 0u);
}
