/*
 * Pins down the built-in component-type table from the outside. rows() spells out what each type
 * should show, and the first two tests compare it with the real table and with a part made by name
 * from each row. Order counts, because the type names are compared as two lists, position by
 * position. A type that is added, moved or given another default, port or help text therefore
 * needs the same change in rows(). The remaining tests cover names that are no types, instance
 * parameters laid over the defaults, and parameters that are refused.
 */
#include "Components/ComponentTypeTable.h"

#include "Circuit/ComponentList.h"
#include "Components/Component.h"
#include "Components/Const.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/PLD/ATF22V10C.h"
#include "Core/Components/PartBench.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row of the component-type table as a part made by type name shows it.
struct TypeRow {
    // The name as the table spells it, without a maker prefix: 74LS00 and not DM74LS00.
    std::string type;
    // The default map, which is also the parameter text of a part made with it.
    std::string defaults;
    // The whole help text, or its beginning where `help_begins`.
    std::string help;
    // port_names of a part made with the defaults: creation order and direction.
    std::string ports;
    // parameter_names, each followed by a space.
    std::string parameters;
    // This member and the two after it have initial values, so a row can stop after its
    // parameters. A row that needs a later one has to fill in those before it, as Join does with
    // an empty description and 0 cells to reach help_begins.
    std::string extra_description = "";
    // Memories: the number of 8-bit cells.
    int cells = 0;
    // Set for Join, Split and Splice, whose rows hold only the opening sentence of the help.
    bool help_begins = false;
};

// Help texts that several types share are kept once here. They are compared letter by letter, so a
// spelling corrected in a model must be changed here as well, and the other way round.
const char* const delay_help = "<b>delay</b> The gate delay in ns.";
const char* const ls_as_als_help =
    "<b>family</b> Which device family variant to be considered. Supported values are: LS, AS and ALS. It "
    "affects the timing behaviour.<p><b>delay</b> The gate delay in ns.<p>If both parameters are specified, "
    "the <b>delay</b> parameter overrides <b>family<b>";
const char* const memory_delay_help =
    "<b>delay</b> The access time in ns; the time from address, _OE and _CS stabilization to data stabilization.";
// This is a printf format whose single %s takes the kind of object file. A literal percent sign
// added to the text would have to be doubled.
const char* const contents_help =
    "<p><b>cells</b> Initialize certain memory cells with values for T=0. Format: "
    "<b>addr</b>:<b>value</b>(;<b>addr</b>:<b>value</b>)*. <b>addr</b> and <b>value</b> must be hexadecimal values, "
    "and should fit into the memory size. Example: 1f00:ff;D000:25. Stores $ff in $1f00 and $25 in $D000.<p>"
    "<b>cbmfile</b> A %s object file to be loaded into the memory, where the two first bytes are the load address, "
    "in LSB order.<p><b>rawfile</b> A raw binary file to be loaded into the memory.<p><b>rawaddress</b> The memory "
    "location the rawfile will be loaded into. Default is 0x0000.";
// A std::string, unlike its neighbours, because the W65C02 row appends its t_bvd paragraph to it
// with +.
const std::string mos6502_help =
    "<b>t_ads</b> The Address Setup Time, in ns. Time from negative clock flank until address, R/W, SYNC and _VP "
    "has stabilized. Default 30 ns.<p><b>t_ah</b> The Address Hold Time, in ns. The time the address, R/W, SYNC "
    "and _VP are stable after negative clock flank. Default 10 ns.<p><b>t_mds</b> The Write Delay Time, in ns. The "
    "time after positive clock flank that the (write) data becomes valid. Default 25 ns.<p><b>t_dhw</b> The Write "
    "Hold Time, in ns. The time after negative clock flank that the (write) data still is valid. Default 10 ns.<p>";

// Puts a memory's own opening text before the shared part about its contents. The kind is a
// parameter because the models differ in one letter: the HM62256B and the IDT7132LA say
// commodore-style, the 27C64 says Commodore-style.
std::string with_contents(const std::string& first, const char* kind)
{
    char text[2048];
    // The size limit makes snprintf cut a longer text instead of writing past the buffer. The
    // present text fits with plenty of room; one that outgrew it would show up as a help text that
    // ends too early.
    std::snprintf(text, sizeof text, contents_help, kind);
    return first + text;
}

// Each name is followed by a space, the last one too, so a part without parameters gives an empty
// string and not a lone space.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

// Every row of the table, in search order.
const std::vector<TypeRow>& rows()
{
    // Built once, at the first call. In the ports column `<` marks an input, `>` an output and
    // `<>` a port of both directions, such as the data bus D of the processors. Defaults are
    // written in key order, but parameters in the order the model lists them: the MOS6502 has
    // t_dhw before t_mds in the first and after it in the second. The default program of the
    // ATF22V10C is fetched from the model, so it is not repeated here.
    static const std::vector<TypeRow> table {
        {"High", "", "", "out> ", ""},
        {"Low", "", "", "out> ", ""},
        {"PullUp", "", "", "out> ", ""},
        {"PullDown", "", "", "out> ", ""},
        {"Step", "(delay=100,inverted=0)",
            "<b>delay</b> The time (in ns) before the step is taken.<p><b>inverted</b> If 0, the step is L->H, if 1 "
            "the step is H->L,",
            "out> ", "delay inverted "},
        {"Delay", "(delay=3)", delay_help, "in< out> ", "delay "},
        {"Inv", "(delay=3)", delay_help, "in< out> ", "delay "},
        {"And", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Nand", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Xor", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Xnor", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Or", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Nor", "(delay=3)", delay_help, "a< b< out> ", "delay "},
        {"Oscillator", "(frequency=1000000,offset=0)",
            "<b>frequency</b> The frequency of the oscillator, in Hz.<p><b>offset</b> The time (in ns) until the "
            "osciallator makes its first positive flank.",
            "out> ", "frequency offset "},
        {"D_flip_flop", "(delay=10)", delay_help, "Q> _Q> D< clk< _OE< ", "delay "},
        {"ThreeStateBuf", "(delay=3)", delay_help, "in< _g< out> ", "delay "},
        {"BusBuffer", "(delay=10,size=8)",
            "<b>delay</b> The buffer delay in ns. Default is 10 ns\n<b>size</b> The buffer bit width. Default is 10.",
            "in< out> _g< ", "delay size "},
        {"Demux1to4", "(delay=10)",
            "<b>delay</b> The gate delay in ns.<p><b>bus_io</b> If set to 'true', 'yes' or '1', the IO will be "
            "bus-based instead of pin-based. I.e.there will be one 2-bit bus input and a 4-bit bus output,instead of "
            "two invidual input pins, and four individual output pins.",
            "x< y0> y1> y2> y3> s0< s1< ", "delay "},
        {"Join", "(out=8)",
            "The Join component requires an <b>out</b> parameter specifying the size of the output port.", "out> ",
            "out ", "", 0, true},
        {"Split", "(in=8)",
            "The Split component requires an <b>in</b> parameter specifying the size of the input port.", "in< ", "in ",
            "", 0, true},
        {"Splice", "(size=8)",
            "The Splice component makes it possible to connect Nets with different sizes, by using Inout ports (which "
            "do not themselves drive any net, merely connects them).",
            "", "size ", "", 0, true},
        {"Const", "(size=8,value=ff)",
            "<b>size</b> The bit width of the constant.<p><b>value</b> The value of the constant (will be truncated to "
            "fit within 2^size-1).",
            "out> ", "size value "},
        {"74LS00", "(delay=10)", delay_help, "A1< B1< Y1> A2< B2< Y2> A3< B3< Y3> A4< B4< Y4> ", "delay "},
        {"74LS04", "(delay=10)", delay_help, "A1< Y1> A2< Y2> A3< Y3> A4< Y4> A5< Y5> A6< Y6> ", "delay "},
        {"74LS08", "(delay=13)", delay_help, "A1< B1< Y1> A2< B2< Y2> A3< B3< Y3> A4< B4< Y4> ", "delay "},
        {"74LS32", "(delay=14)", delay_help, "A1< B1< Y1> A2< B2< Y2> A3< B3< Y3> A4< B4< Y4> ", "delay "},
        {"74x74", "(family=LS)", ls_as_als_help, "_SD1< _CD1< CP1< D1< Q1> _Q1> _SD2< _CD2< CP2< D2< Q2> _Q2> ",
            "delay family ", "<br>Delay: <i>35</i>"},
        {"74LS78A", "(delay=20)", delay_help, "_CLR< _CLK< _1PRE< 1J< 1K< 1Q> _1Q> _2PRE< 2J< 2K< 2Q> _2Q> ", "delay "},
        {"74LS125", "(delay=25)", delay_help, "A1< C1< Y1> A2< C2< Y2> A3< C3< Y3> A4< C4< Y4> ", "delay "},
        {"74LS137", "(delay=38)", delay_help, "A< B< C< _GL< G1< _G2< Y> ", "delay "},
        {"74LS139", "(delay=38)", delay_help, "E1< A1< O1> E2< A2< O2> ", "delay "},
        {"74LS154", "(delay=23)", delay_help,
            "A< B< C< D< _G1< _G2< Y> Y0> Y1> Y2> Y3> Y4> Y5> Y6> Y7> Y8> Y9> Y10> Y11> Y12> Y13> Y14> Y15> ", ""},
        {"74x174", "", ls_as_als_help, "_CLR< CLK< 1Q> 1D< 2Q> 2D< 3Q> 3D< 4Q> 4D< 5Q> 5D< 6Q> 6D< ", "delay family ",
            "<br>Delay: <i>35</i>"},
        {"74LS191", "(delay=52)", delay_help, "_CTEN< D_U< CLK< _LOAD< MAXMIN> _RCO> DCBA< QDCBA> ", "delay "},
        {"74LS244", "(delay=33)", delay_help, "1A< 1Y> 1_G< 2A< 2Y> 2_G< ", "delay "},
        {"74x273", "(family=LS)",
            "<b>family</b> Which device family variant to be considered. Supported values are only LS.<p><b>delay</b> "
            "The gate delay in ns.<p>If both parameters are specified, the <b>delay</b> parameter overrides "
            "<b>family<b>",
            "_CLR< clk< D< Q> ", "delay family ", "<br>Delay: <i>27</i>"},
        {"74LS283", "(delay=24)", "<b>delay</b> The gate delay in ns. Default is 24 ns.", "A< B< C> cin< cout> ",
            "delay "},
        {"74LS374", "(delay=28)", delay_help, "clk< _OE< Q> D< ", ""},
        {"74x574", "(delay=28,family=LS)", ls_as_als_help, "clk< _OE< Q> D< ", "", "<br>Delay: <i>28</i>"},
        {"74x688", "(family=LS)",
            "<b>family</b> Which device family variant to be considered. Supported values are: LS (25ns) and ALS (22 "
            "ns). It affects the timing behaviour.<p><b>delay</b> The gate delay in ns.<p>If both parameters are "
            "specified, the <b>delay</b> parameter overrides <b>family<b>",
            "_G< _P=Q> P< Q< ", "delay family ", "<br>Delay: <i>25</i>"},
        {"74AS867", "(delay=16)", delay_help, "S0< S1< _ENT< _ENP< CLK< _RCO> HA< QHA> ", "delay "},
        {"ATF22V10C", "(delay=10,program=\"" + ATF22V10C::default_program() + "\")",
            "<b>delay</b> The pin-to-time delay time in ns.",
            "Clock< D0< D1< D2< D3< Set< Clear< _OE< Q3> Q2> Q1> Q0> ", "delay program "},
        {"HM62256B", "(delay=70)", with_contents(memory_delay_help, "commodore-style"), "A< Din< Dout> _WE< _OE< _CS< ",
            "delay cells cbmfile rawfile rawaddress ", "", 32768},
        {"27C64", "(delay=120)", with_contents(memory_delay_help, "Commodore-style"), "A< D> _OE< _CS< ",
            "delay cells cbmfile rawfile rawaddress ", "", 8192},
        {"IDT7132LA", "(device=LA100)",
            with_contents("<b>device</b> The version of the device. It determines the timing parameters. Valid values "
                          "are: LA20, LA25, LA35, LA55 and LA100.",
                "commodore-style"),
            "AL< IOL<> BUSYL> RWL< _OEL< _CEL< AR< IOR<> BUSYR> RWR< _OER< _CER< ",
            "device cells cbmfile rawfile rawaddress ", "<br>Access time: <i>100 ns</i>", 2048},
        {"MOS6502", "(t_ads=200,t_ah=10,t_dhw=10,t_mds=25)", mos6502_help,
            "A> D<> _R/W> _IRQ< _NMI< RDY< SYNC> PHI0< PHI1> PHI2> _SO< _RES< ", "t_ads t_ah t_mds t_dhw "},
        {"W65C02", "(t_ads=30,t_ah=10,t_bvd=25,t_dhw=10,t_mds=25)",
            mos6502_help +
                "<b>t_bvd</b> The BE to Valida Data time, in ns. The time from positive BE flank until address, R/W "
                "and data lines are valid. Default is 25 ns. The data sheet provides no value for the negative flank "
                "until invalid data, but states that it probably is the same, and that is the value used in this "
                "model.",
            "A> D<> R/W> _IRQ< _NMI< RDY< SYNC> PHI0< PHI1> PHI2> _SO< _RES< _VP> BE< ",
            "t_ads t_ah t_mds t_dhw t_bvd "},
    };
    return table;
}

}

TEST(ComponentTypeRows, TheTableHoldsEveryTypeInSearchOrder)
{
    std::vector<std::string> types;
    // Walks the real table, so a type that exists there but has no row here fails the test too.
    for (const ComponentTypeEntry& entry : component_type_table())
        types.push_back(entry.type_name());
    std::vector<std::string> expected;
    for (const TypeRow& row : rows())
        expected.push_back(row.type);
    // Comparing whole lists catches a missing, an extra and a misplaced type in one go.
    EXPECT_EQ(types, expected);
}

TEST(ComponentTypeRows, EachTypeIsCreatedByNameWithItsDefaultsPortsAndHelp)
{
    // One list takes the parts of all rows, and each of them is called u1, so the list does not
    // ask for unique names.
    ComponentList list;
    for (const TypeRow& row : rows()) {
        // Adds the type name to a failure message, as the checks below look the same for each row.
        SCOPED_TRACE(row.type);
        // A type the table does not know ends the test here, since the steps that follow need a
        // part.
        ASSERT_TRUE(is_component_type(row.type));
        // This asks the table for the defaults; the same text is later expected from the part
        // itself, which shows that creation passes them on unchanged.
        EXPECT_EQ(component_default_options(row.type).to_text(), row.defaults);
        const std::string help = component_help_text(row.type);
        if (row.help_begins)
            EXPECT_TRUE(help.starts_with(row.help)) << help;
        else
            EXPECT_EQ(help, row.help);

        // The instance text is a bare name, so the part gets the defaults and nothing else.
        Component* part = list.create_component(row.type, "u1");
        ASSERT_NE(part, nullptr);
        // The part's own type must equal the table's name for it; the part uses that name to find
        // its help.
        EXPECT_EQ(part->get_type(), row.type);
        EXPECT_EQ(part->get_name(), "u1");
        EXPECT_EQ(part->get_parameters_text(), row.defaults);
        EXPECT_EQ(port_names(*part), row.ports);
        EXPECT_EQ(joined(part->parameter_names()), row.parameters);
        EXPECT_EQ(part->get_extra_description(), row.extra_description);
        // The cast gives null for a part that is no memory. Such a part counts as 0 cells of 8
        // bits, which matches the initial value in TypeRow, so both checks can run for each row. A
        // memory whose row leaves out its cells would fail, because the HM62256B, for instance,
        // reports 32768.
        const auto* memory = dynamic_cast<const GenericMemory*>(part);
        EXPECT_EQ(memory ? memory->cell_count() : 0, row.cells);
        EXPECT_EQ(memory ? memory->bits_per_cell() : 8, 8);
    }
    // Each creation must have added exactly one part.
    EXPECT_EQ(list.size(), rows().size());
}

TEST(ComponentTypeRows, ClassNamesWithAMakerPrefixAndOtherSpellingsAreNoTypes)
{
    // The list mixes class names that still carry their maker prefix with names in the wrong case.
    // A lookup neither strips the prefix nor ignores case, so 74LS283 is a type while DM74LS283
    // and 74ls283 are not.
    for (const char* name : {"DM74LS00", "DM74LS283", "SN74x74", "DM74x574", "SN74AS867", "MC27C64", "74ls283", "and"})
        EXPECT_FALSE(is_component_type(name)) << name;
}

TEST(ComponentTypeRows, InstanceParametersOverlayTheDefaults)
{
    ComponentList list;
    // The cast also yields null if no part was created, so the assertion below covers both
    // failures.
    auto* constant = dynamic_cast<Const*>(list.create_component("Const", "c1(size=12)"));
    ASSERT_NE(constant, nullptr);
    // The size of 12 replaces the default 8, but the value stays at the default ff. Twelve bits of
    // ff are 0000 1111 1111, written with the highest bit first.
    EXPECT_EQ(constant->value(), "LLLLHHHHHHHH");
    // The text shows the merged map, including the value that the instance did not mention.
    EXPECT_EQ(constant->get_parameters_text(), "(size=12,value=ff)");
}

TEST(ComponentTypeRows, RefusedParametersCreateNothing)
{
    ComponentList list;
    // Each text is well formed and names a known type, so the refusal comes from the values: a
    // constant 300 bits wide, a buffer without a single bit, a Join that names bit 3 in both a and
    // b, and an oscillator whose frequency of 0 gives no period.
    const std::pair<const char*, const char*> refused[] = {
        {"Const", "c1(size=300)"},
        {"BusBuffer", "b1(size=0)"},
        {"Join", "j1(out=8,a=3:0,b=3)"},
        {"Oscillator", "o1(frequency=0)"},
    };
    for (const auto& [type, text] : refused)
        EXPECT_THROW(list.create_component(type, text), Error) << text;
    // A part that is refused while it is being made must not stay behind in the list.
    EXPECT_EQ(list.size(), 0u);
}
