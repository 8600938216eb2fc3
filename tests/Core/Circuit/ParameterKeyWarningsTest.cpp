/*
 * Feeds small circuit files to the reader and compares, word for word, the log lines that name
 * parameter keys no part reads. Text goes through the fixture's helper, which writes it to a
 * folder, parses it into a CircuitSpec, builds a Circuit, and then connects the log and asks for
 * the warnings. The fixture keeps the latest circuit, its path and the log, so a test can look
 * into the parts afterwards. One test skips files and checks the defaults of the component table
 * directly, and the last one builds its circuits by hand.
 */
#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "Components/PartParameters.h"
#include "Kernel/EventSimulator.h"
#include "Support/KernelParts.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Circuit files read as the programs read them: a key that nothing reads is
// kept and warned of in the log, never refused and never passed over.
class ParameterKeyWarningsTest : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the circuit in root is still alive when
    // the simulator instance goes.
    ~ParameterKeyWarningsTest() override { EventSimulator::delete_instance(); }

    // The warnings of reading the file, as logged once the sink is in place.
    std::vector<std::string> warnings_of(const std::string& contents)
    {
        // The path is kept because a warning can quote it twice, as the circuit's name and as the
        // file position.
        path = folder.write("t.ctc", contents);
        const CircuitSpec spec(path);
        // The new circuit replaces that of the previous call, so pointers to its parts do not
        // survive a second call. The spec is local and ends on return, while root lives on for the
        // test to look into.
        root = std::make_unique<Circuit>(spec.get_name(), nullptr);
        root->build_from_spec(&spec);
        // The sink has to be set before the warnings are asked for: asked for without one, they
        // are dropped and a later call has nothing to log.
        root->set_log_sink(&log);
        root->log_file_warnings();
        return log.lines;
    }

    TempFolder folder;
    std::string path;
    std::unique_ptr<Circuit> root;
    LineLog log;
};

// Each unit is read as a file of one line, so the position is path:1 throughout. The cases mix
// misspelt keys with keys that other types do read: family is known to 74x74 but not to 74LS00.
TEST_F(ParameterKeyWarningsTest, EachPartNamesAKeyItDoesNotReadWithTheKeysItReads)
{
    struct Case {
        const char* unit;
        const char* warning;
    };
    // A type that reads no keys ends in "it has no parameters" instead of a list, as High does.
    const Case cases[] = {
        {"And g(dealy=50)", "And 'g' has no parameter 'dealy'; its parameters: delay"},
        {"74LS00 u(family=LS)", "74LS00 'u' has no parameter 'family'; its parameters: delay"},
        {"74x74 u(famly=AS)", "74x74 'u' has no parameter 'famly'; its parameters: delay, family"},
        {"74LS374 r(dealy=5)", "74LS374 'r' has no parameter 'dealy'; its parameters: delay"},
        {"74x574 r(famly=AS)", "74x574 'r' has no parameter 'famly'; its parameters: delay, family"},
        {"74LS154 d(family=LS)", "74LS154 'd' has no parameter 'family'; its parameters: delay"},
        {"27C64 rom(rawfil=code.bin)",
         "27C64 'rom' has no parameter 'rawfil'; its parameters: delay, cells, cbmfile, rawfile, rawaddress"},
        {"IDT7132LA m(delay=5)",
         "IDT7132LA 'm' has no parameter 'delay'; its parameters: device, cells, cbmfile, rawfile, rawaddress"},
        {"MOS6502 cpu(t_add=5)", "MOS6502 'cpu' has no parameter 't_add'; its parameters: t_ads, t_ah, t_mds, t_dhw"},
        {"W65C02 cpu(delay=5)",
         "W65C02 'cpu' has no parameter 'delay'; its parameters: t_ads, t_ah, t_mds, t_dhw, t_bvd"},
        {"ATF22V10C pld(progam=x)", "ATF22V10C 'pld' has no parameter 'progam'; its parameters: delay, program"},
        {"Demux1to4 d(bus=yes)", "Demux1to4 'd' has no parameter 'bus'; its parameters: delay, bus_io"},
        {"High h(size=8)", "High 'h' has no parameter 'size'; it has no parameters"},
    };
    for (const Case& c : cases) {
        // warnings_of returns the whole log, so a line left from the previous case would fail the
        // comparison below.
        log.lines.clear();
        const std::vector<std::string> lines = warnings_of(std::string("Unit ") + c.unit + "\n");
        // The file declares one unit, so the first component is the part the warning is about.
        const Component* part = root->get_components().front();
        // For the first case the whole line is "[g(And) in PATH | WARNING] PATH:1: And 'g' has no
        // parameter 'dealy'; its parameters: delay", with the file's path for PATH.
        EXPECT_EQ(lines, (std::vector<std::string>{"[" + part->get_name() + "(" + part->get_type() + ") in " +
                                                   path + " | WARNING] " + path + ":1: " + c.warning}))
            << c.unit;
        EXPECT_EQ(log.levels.back(), LogLevel::Warning) << c.unit;
    }
}

TEST_F(ParameterKeyWarningsTest, KeysThePartsReadGiveNoWarning)
{
    // Keys outside the editor's list (bus_io), the images of a memory, the
    // program of the logic device, and a bus part's ports, whose names are
    // any keys at all.
    const char* const units[] = {
        "Demux1to4 d(bus_io=yes,delay=4)",
        "27C64 rom(cells=0:1,rawfile=,rawaddress=0,cbmfile=)",
        "IDT7132LA m(device=LA20,cells=0:1)",
        "ATF22V10C pld(delay=5)",
        "74x574 r(family=AS,delay=3)",
        "74LS374 r(delay=5)",
        "Join j(out=8,a=3:0,b=7:4)",
        "Split s(in=8,lo=3:0,hi=7:4)",
        "Splice p(size=8,a=3:0)",
        "W65C02 cpu(t_bvd=20)",
        "Step s(inverted=1)",
        "Oscillator o(frequency=1000,offset=5)",
        "Const c(size=4,value=3)",
        "BusBuffer b(size=4)",
        "And g(delay=5,)",
    };
    for (const char* unit : units) {
        log.lines.clear();
        // A trailing comma, as in And g(delay=5,), and keys with nothing after the equals sign, as
        // rawfile= and cbmfile=, must not produce a line either.
        EXPECT_EQ(warnings_of(std::string("Unit ") + unit + "\n"), std::vector<std::string>()) << unit;
    }
}

// Builds each type of the table with its own defaults and asks for the warnings without a file,
// circuit or log. A type added with a default key that its part does not read fails here under its
// type name.
TEST_F(ParameterKeyWarningsTest, EveryDefaultKeyOfEveryTypeIsAKeyItsPartReads)
{
    for (const ComponentTypeEntry& row : component_type_table()) {
        const ParaMap defaults = row.default_options();
        std::unique_ptr<Component> part(row.create("u", defaults));
        EXPECT_EQ(unknown_parameter_warnings(*part, defaults.map()), std::vector<std::string>()) << row.type_name();
    }
}

TEST_F(ParameterKeyWarningsTest, TheFileStillReadsAndTheWarningsNameEachLineAndKey)
{
    const std::vector<std::string> lines = warnings_of("Circuit Sub {\n"
                                                       "Pin Input a\n"
                                                       "Unit Inv i(x=1)\n"
                                                       "Net n a i.in\n"
                                                       "}\n"
                                                       "Pin Output y(ztx=off) q(ztr=off)\n"
                                                       "Unit Sub s\n"
                                                       "Unit And g1 g2(b=2,a=1,delay=7)\n");
    const std::string root_prefix = "[" + path + "(Circuit) in - | WARNING] ";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[i(Inv) in Sub | WARNING] " + path + ":3: Inv 'i' has no parameter 'x'; its parameters: delay",
                         "[g2(And) in " + path + " | WARNING] " + path +
                             ":8: And 'g2' has no parameter 'a'; its parameters: delay",
                         "[g2(And) in " + path + " | WARNING] " + path +
                             ":8: And 'g2' has no parameter 'b'; its parameters: delay",
                         root_prefix + path + ":6: Port 'y' has no option 'ztx'; its options: ztr",
                     }));
    // What the file says is kept, the unknown keys included, so that saving
    // writes them back; the port option nothing reads is left out.
    EXPECT_EQ(root->find_component("g2")->get_parameters_text(), "(a=1,b=2,delay=7)");
    // The unread option ztx leaves y with ztr on, while the option on q takes effect.
    EXPECT_TRUE(root->find_port_by_path("y")->get_ztr());
    EXPECT_FALSE(root->find_port_by_path("q")->get_ztr());
}

// The helper sets the sink and asks for the warnings in one go; the circuits are built here step
// by step so that the log can be checked in between.
TEST_F(ParameterKeyWarningsTest, WarningsWaitForTheSinkAndAreLoggedOnce)
{
    path = folder.write("t.ctc", "Unit And g(dealy=50)\n");
    const CircuitSpec spec(path);
    Circuit kept(spec.get_name(), nullptr);
    kept.build_from_spec(&spec);
    kept.set_log_sink(&log);
    EXPECT_TRUE(log.lines.empty()) << "setting the sink logs nothing by itself";
    kept.log_file_warnings();
    kept.log_file_warnings();
    EXPECT_EQ(log.lines.size(), 1u);

    // Logged without a sink they are gone, as for a circuit read back.
    Circuit read_back(spec.get_name(), nullptr);
    read_back.build_from_spec(&spec);
    // Even with no sink the call uses the warnings up, so the later call brings nothing. The count
    // of 1 below is still the line from kept, since both circuits share one log.
    read_back.log_file_warnings();
    read_back.set_log_sink(&log);
    read_back.log_file_warnings();
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
