/*
 * Checks the table of component types for three memories: each row names a type and what the table
 * and a part made from it must report. The single test looks up the type, its default options and
 * its help text by name, then creates the part and compares its parameters, ports, cell count and
 * cell width. Help texts are put together from shared pieces, so a change of wording in the
 * contents help touches every row.
 */
#include "Circuit/ComponentList.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Components/Memories/GenericMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A printf format: the one %s takes the kind of object file, and a literal percent sign added here
// would have to be doubled.
const char* const contents_help =
    "<p><b>cells</b> Initialize certain memory cells with values for T=0. Format: "
    "<b>addr</b>:<b>value</b>(;<b>addr</b>:<b>value</b>)*. <b>addr</b> and <b>value</b> must be hexadecimal values, "
    "and should fit into the memory size. Example: 1f00:ff;D000:25. Stores $ff in $1f00 and $25 in $D000.<p>"
    "<b>cbmfile</b> A %s object file to be loaded into the memory, where the two first bytes are the load address, "
    "in LSB order.<p><b>rawfile</b> A raw binary file to be loaded into the memory.<p><b>rawaddress</b> The memory "
    "location the rawfile will be loaded into. Default is 0x0000.";

const std::string delay_help =
    "<b>delay</b> The access time in ns; the time from address, _OE and _CS stabilization to data stabilization.";

// Only the shared part goes through the formatter; the leading text is prepended as it stands, so
// percent signs in it are harmless.
std::string with_contents(const std::string& first, const char* kind)
{
    // Output past 2047 characters would be cut off without an error, and the help comparison would
    // then fail.
    char text[2048];
    std::snprintf(text, sizeof text, contents_help, kind);
    return first + text;
}

struct Row {
    const char* type;
    const char* defaults;
    std::string help;
    int cells;
    // Names in the order the part lists them; the vectors are compared element by element, so a
    // reordering fails too.
    std::vector<std::string> ports;
    std::vector<std::string> parameters;
};

}

TEST(MemoryTypeRows, TypesDefaultsHelpPortsAndCells)
{
    // The cell counts are powers of two set by the address width: 15 bits give 32768, 13 give 8192
    // and 11 give 2048. The kind differs in the case of its first letter between rows, and the
    // comparison is exact.
    const Row rows[] = {
        {"HM62256B", "(delay=70)", with_contents(delay_help, "commodore-style"), 32768,
         {"A", "Din", "Dout", "_WE", "_OE", "_CS"},
         {"delay", "cells", "cbmfile", "rawfile", "rawaddress"}},
        {"27C64", "(delay=120)", with_contents(delay_help, "Commodore-style"), 8192, {"A", "D", "_OE", "_CS"},
         {"delay", "cells", "cbmfile", "rawfile", "rawaddress"}},
        {"IDT7132LA", "(device=LA100)",
         with_contents("<b>device</b> The version of the device. It determines the timing parameters. Valid values "
                       "are: LA20, LA25, LA35, LA55 and LA100.",
                       "commodore-style"),
         2048,
         {"AL", "IOL", "BUSYL", "RWL", "_OEL", "_CEL", "AR", "IOR", "BUSYR", "RWR", "_OER", "_CER"},
         {"device", "cells", "cbmfile", "rawfile", "rawaddress"}},
    };
    ComponentList list;
    for (const Row& row : rows) {
        // An unknown type ends the whole test here, before the lookups below use the name.
        ASSERT_TRUE(is_component_type(row.type)) << row.type;
        EXPECT_EQ(component_default_options(row.type).to_text(), row.defaults) << row.type;
        EXPECT_EQ(component_help_text(row.type), row.help) << row.type;
        Component* part = list.create_component(row.type, "m");
        ASSERT_NE(part, nullptr) << row.type;
        EXPECT_EQ(part->get_type(), row.type);
        EXPECT_EQ(part->parameter_names(), row.parameters) << row.type;
        std::vector<std::string> ports;
        for (const Port* port : part->get_ports())
            ports.push_back(port->get_name());
        EXPECT_EQ(ports, row.ports) << row.type;
        // The cast also proves that the created part is a memory; the null check must precede the
        // calls through it.
        const auto* memory = dynamic_cast<const GenericMemory*>(part);
        ASSERT_NE(memory, nullptr) << row.type;
        EXPECT_EQ(memory->cell_count(), row.cells) << row.type;
        EXPECT_EQ(memory->bits_per_cell(), 8) << row.type;
    }
    // The EPROM is registered as 27C64; the name of its C++ class is not a type name.
    EXPECT_FALSE(is_component_type("MC27C64"));
}
