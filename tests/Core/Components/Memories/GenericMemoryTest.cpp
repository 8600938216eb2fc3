/*
 * Checks how memory parts get their first contents from their parameters: an image file with or
 * without an address header, followed by single cell entries. Most tests write a file into a test
 * folder, add a part whose instance text names it, read cells back as numbers and look for the
 * expected line in the log. A cell that was never set reads back as -1, which is how the tests
 * tell "not loaded" from a stored 0. RAM and EPROM are both used because they differ past their
 * last cell: the RAMs stop there, the EPROM wraps around. Bad files and entries are reported in
 * the log and do not throw.
 */
#include "Components/Memories/GenericMemory.h"

#include "Components/Memories/HM62256B.h"
#include "Components/Memories/MC27C64.h"
#include "Core/Components/Memories/MemoryCircuit.h"
#include "Kernel/EventSimulator.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

using ImageLoading = MemoryCircuit;

TEST_F(ImageLoading, CbmFileWinsOverRawFileAndTakesItsAddressFromItsHeader)
{
    // The first two bytes are the load address, low byte first: 0x00, 0x10 means 0x1000. The other
    // two are the data, so two bytes are loaded.
    folder.write("prog.prg", bytes({0x00, 0x10, 0xA9, 0x01}));
    folder.write("raw.bin", bytes({0x55}));
    GenericMemory& rom = add("27C64", "rom(cbmfile=prog.prg,rawfile=raw.bin)");
    EXPECT_EQ(cell(rom, 0x1000), 0xA9);
    EXPECT_EQ(cell(rom, 0x1001), 0x01);
    EXPECT_EQ(cell(rom, 0), -1) << "the rawfile must not be loaded";
    // A single log line also shows that the second file was not even tried.
    EXPECT_EQ(log.lines.size(), 1u) << log_text();
    EXPECT_TRUE(logged("[rom(27C64) in Root | INFO] Loaded 2 bytes from file '" + folder.file("prog.prg") +
                       "' into address 0x1000 in 'rom'."))
        << log_text();
}

TEST_F(ImageLoading, CbmFileOfOnlyItsHeaderStoresNothing)
{
    // The header reads as 0x1234 and no data follows. This is a valid file, so the load is
    // reported with 0 bytes and not as a warning.
    folder.write("empty.prg", bytes({0x34, 0x12}));
    add("HM62256B", "ram(cbmfile=empty.prg)");
    EXPECT_TRUE(logged("Loaded 0 bytes from file '" + folder.file("empty.prg") + "' into address 0x1234 in 'ram'."))
        << log_text();
}

TEST_F(ImageLoading, CbmFileShorterThanItsHeaderLoadsNothing)
{
    folder.write("short.prg", bytes({0x34}));
    add("HM62256B", "ram(cbmfile=short.prg)");
    EXPECT_TRUE(logged("| WARNING] File '" + folder.file("short.prg") +
                       "' is shorter than its two-byte load address; nothing loaded into 'ram'."))
        << log_text();
    EXPECT_FALSE(logged("Loaded")) << log_text();
}

TEST_F(ImageLoading, RawAddressInEveryNumberForm)
{
    folder.write("raw.bin", bytes({0x11, 0x22}));
    const struct {
        const char* instance;
        int start;
    } cases[] = {
        {"r0(rawfile=raw.bin)", 0},
        {"r1(rawfile=raw.bin,rawaddress=0x1000)", 4096},
        {"r2(rawfile=raw.bin,rawaddress=$1000)", 4096},
        {"r3(rawfile=raw.bin,rawaddress=4096)", 4096},
        {"r4(rawfile=raw.bin,rawaddress=0b11)", 3},
    };
    for (const auto& c : cases) {
        GenericMemory& ram = add("HM62256B", c.instance);
        EXPECT_EQ(cell(ram, c.start), 0x11) << c.instance;
        EXPECT_EQ(cell(ram, c.start + 1), 0x22) << c.instance;
    }
}

TEST_F(ImageLoading, RawAddressThatIsNoCellAddressLoadsNothing)
{
    folder.write("raw.bin", bytes({0x11}));
    // 0x80000000 is one more than the largest 32-bit int, 0xFFFFFFFF would turn into -1 if
    // squeezed into one, "none" is no number and the last needs more than 32 bits. The EPROM wraps
    // its addresses, so a wrongly converted one would quietly land in some cell.
    const char* const addresses[] = {"0x80000000", "0xFFFFFFFF", "none", "99999999999"};
    int n = 0;
    for (const char* address : addresses) {
        // Emptied for each address, so a line from an earlier round cannot satisfy the checks.
        log.lines.clear();
        const std::string name = format_string("r%d", n++);
        add("27C64", name + "(rawfile=raw.bin,rawaddress=" + address + ")");
        EXPECT_TRUE(logged("| WARNING] The rawaddress '" + std::string(address) + "' of '" + name +
                           "' is not a cell address; the rawfile is not loaded."))
            << address << "\n"
            << log_text();
        EXPECT_FALSE(logged("Loaded")) << address;
    }
}

TEST_F(ImageLoading, NegativeStartAddressIsRefused)
{
    const std::string path = folder.write("raw.bin", bytes({0x11}));
    GenericMemory& rom = add("27C64", "rom");
    rom.load_file(path, -1, false);
    EXPECT_TRUE(logged("| WARNING] Cannot load file '" + path + "' into 'rom': the start address -1 is negative."))
        << log_text();
    // The EPROM would wrap -1 onto its top cell, 8191, so that is the cell that must still be
    // undefined.
    EXPECT_EQ(cell(rom, 8191), -1);
}

TEST_F(ImageLoading, MissingFileIsReportedAndCellsAreStillStored)
{
    GenericMemory& ram = add("HM62256B", "ram(rawfile=nothing.bin,cells=10:5)");
    EXPECT_TRUE(logged("[ram(HM62256B) in Root | ERROR] Cannot find the specified file '" +
                       folder.file("nothing.bin") + "'."))
        << log_text();
    // Cell entries are hexadecimal, so "10" means 0x10. The missing file does not keep them from
    // being stored.
    EXPECT_EQ(cell(ram, 0x10), 5);
}

TEST_F(ImageLoading, FolderOrDeviceInPlaceOfAFileIsAnError)
{
    // The folder exists, so the message must be the one for a file that cannot be read, not the
    // one for a file that cannot be found.
    std::filesystem::create_directory(folder.file("images"));
    add("HM62256B", "ram(rawfile=images)");
    EXPECT_TRUE(logged("| ERROR] Cannot read the file '" + folder.file("images") + "'.")) << log_text();
    // A device without an end must not keep the load going round a part
    // whose addresses wrap.
    add("27C64", "rom(rawfile=/dev/zero)");
    add("27C64", "rom2(cbmfile=/dev/zero)");
    EXPECT_TRUE(logged("[rom(27C64) in Root | ERROR] Cannot read the file '/dev/zero'.")) << log_text();
    EXPECT_TRUE(logged("[rom2(27C64) in Root | ERROR] Cannot read the file '/dev/zero'.")) << log_text();
    EXPECT_FALSE(logged("Loaded")) << log_text();
}

TEST_F(ImageLoading, BackslashesInFileNamesReadAsSlashes)
{
    folder.write("lib/rom.bin", bytes({0x42}));
    Component* part = root.create_component("27C64", "rom");
    // Set after the part was created and before it is added. The image is there once the part has
    // joined the circuit, so that is when the parameter is used.
    part->get_parameters()["rawfile"] = "lib\\rom.bin";
    root.add_component(part, false);
    EXPECT_EQ(cell(*dynamic_cast<GenericMemory*>(part), 0), 0x42) << log_text();
    EXPECT_TRUE(logged("from file '" + folder.file("lib/rom.bin") + "'")) << log_text();
}

TEST_F(ImageLoading, CellsOverwriteTheImage)
{
    folder.write("raw.bin", bytes({1, 2, 3}));
    // The image is loaded first and the cell entries are stored over it, so cell 1 changes from 2
    // to FF and its neighbours keep the image's bytes.
    GenericMemory& ram = add("HM62256B", "ram(rawfile=raw.bin,cells=1:ff)");
    EXPECT_EQ(cell(ram, 0), 1);
    EXPECT_EQ(cell(ram, 1), 0xFF);
    EXPECT_EQ(cell(ram, 2), 3);
}

// Nothing beyond the last cell is written, and the load ends there with one
// warning; the bytes before it are kept and counted.
TEST_F(ImageLoading, ImageLongerThanARamStopsAtTheLastCell)
{
    folder.write("big.bin", std::string(40000, '\x77'));
    const struct {
        const char* type;
        int cells;
    } cases[] = {{"HM62256B", 32768}, {"IDT7132LA", 2048}};
    // Loading starts at 5, so 32768 - 5 = 32763 bytes fit into the larger RAM and 2048 - 5 = 2043
    // into the smaller one. The warning names the first address that does not exist, 0x8000 or
    // 0x0800.
    for (const auto& c : cases) {
        log.lines.clear();
        GenericMemory& ram = add(c.type, std::string("m") + c.type + "(rawfile=big.bin,rawaddress=5)");
        EXPECT_EQ(cell(ram, c.cells - 1), 0x77) << c.type;
        EXPECT_EQ(cell(ram, 4), -1) << c.type;
        // One warning and one line with the count of loaded bytes.
        EXPECT_EQ(log.lines.size(), 2u) << log_text();
        EXPECT_TRUE(logged(format_string("| WARNING] File '%s' does not fit into 'm%s': loading stopped at address "
                                         "0x%04x, past the last cell.",
                                         folder.file("big.bin").c_str(), c.type, c.cells)))
            << log_text();
        EXPECT_TRUE(logged(format_string("Loaded %d bytes", c.cells - 5))) << log_text();
    }
}

TEST_F(ImageLoading, ImageLongerThanTheEpromWrapsAround)
{
    // The image is twice the EPROM's 8192 cells. The second half, all 2, lands on the same cells
    // as the first and replaces it, while the count in the log still covers all 16384 bytes.
    std::string image(16384, '\x01');
    image.replace(8192, 8192, 8192, '\x02');
    folder.write("rom.bin", image);
    GenericMemory& rom = add("27C64", "rom(rawfile=rom.bin)");
    EXPECT_EQ(cell(rom, 0), 2);
    EXPECT_EQ(cell(rom, 8191), 2);
    EXPECT_TRUE(logged("Loaded 16384 bytes")) << log_text();
}

TEST_F(ImageLoading, ContentsComeBackAtEveryStart)
{
    folder.write("raw.bin", bytes({0x11}));
    GenericMemory& ram = add("HM62256B", "ram(rawfile=raw.bin)");
    // LHLHLHLH is 0x55. One write covers a cell of the image and the other a cell the image never
    // touched.
    ram.write_cell(Value("LHLHLHLH", 0), 0, 0);
    ram.write_cell(Value("LHLHLHLH", 0), 1, 0);
    EXPECT_EQ(cell(ram, 0), 0x55);
    SimulatorScope scope(&root);
    scope.simulator->reset(100);
    // The reset loads the image again and also clears what was written elsewhere, so cell 1 is
    // undefined once more.
    EXPECT_EQ(cell(ram, 0), 0x11);
    EXPECT_EQ(cell(ram, 1), -1);
}

TEST_F(ImageLoading, HelpTextExampleOnTheEprom)
{
    // 1f00 lies within the 8192 cells, D000 does not. Cell entries are checked against the range
    // and refused even on the EPROM, where image addresses wrap around.
    GenericMemory& rom = add("27C64", "rom(cells=1f00:ff;D000:25)");
    EXPECT_EQ(cell(rom, 0x1F00), 0xFF);
    EXPECT_EQ(log.lines.size(), 1u) << log_text();
    EXPECT_TRUE(logged("[rom(27C64) in Root | WARNING] A memory component of type '27C64' has failed to store "
                       "address/value combination 'D000:25' during initialization, as specified by its parameters. "
                       "Maybe a parameter syntax error or address out of range or value too large."))
        << log_text();
}

TEST_F(ImageLoading, CellEntries)
{
    // Each row gives an entry text, the cell to look at, its expected value and the number of log
    // lines. For refused addresses the cell is the one a wrapped address would have hit: 8000
    // would reach cell 0 and -1 the last cell, 7FFF.
    const struct {
        const char* text;
        int address;
        int value; // -1: the cell stays undefined
        int warnings;
    } cases[] = {
        {"10:100", 0x10, -1, 1},          // value too large for 8 bits
        {"0x10:5", 0x10, -1, 1},          // not pure hexadecimal digits
        {"10: 5", 0x10, -1, 1},
        {"10", 0x10, -1, 1},              // no value
        {"10:5:7", 0x10, 5, 0},           // parts after the second are ignored
        {"10:5;;11:6;", 0x11, 6, 0},      // empty entries are skipped quietly
        {"7fff:1", 0x7FFF, 1, 0},         // the last cell
        {"8000:1", 0, -1, 1},             // one past it
        {"100000000:1", 0, -1, 1},        // beyond an int: refused, not wrapped onto cell 0
        {"0:fffffffff", 0, -1, 1},
        {"-1:5", 0x7FFF, -1, 1},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        HM62256B ram("ram", ParaMap());
        // The part joins the circuit before the entries are stored, and the warnings are then
        // counted in the circuit's log.
        root.add_component(&ram, false);
        ram.store_cells(c.text);
        EXPECT_EQ(cell(ram, c.address), c.value) << c.text;
        EXPECT_EQ(static_cast<int>(log.lines.size()), c.warnings) << c.text << "\n" << log_text();
        // The part lives on the stack and ends with this round of the loop, so it leaves the
        // circuit and drops its parent first.
        root.remove_component(&ram);
        ram.set_parent(nullptr);
    }
}

TEST(CellAccess, OutsideTheCells)
{
    MC27C64 rom("rom", ParaMap());
    // -1 wraps onto cell 8191, and so does 8192 + 8191 on the way back.
    rom.write_cell(Value("LLLLLHHH", 0), -1, 0);
    EXPECT_EQ(rom.read_cell(8191, 0), "LLLLLHHH") << "the EPROM wraps negative addresses onto its top";
    EXPECT_EQ(rom.read_cell(8192 + 8191, 0), "LLLLLHHH");

    HM62256B ram("ram", ParaMap());
    // Both writes lie outside the RAM and are dropped. If they wrapped, 32768 would land in cell 0
    // and -1 in cell 32767, so the last two checks look there.
    ram.write_cell(Value("LLLLLHHH", 0), 32768, 0);
    ram.write_cell(Value("LLLLLHHH", 0), -1, 0);
    // Reading outside the cells gives eight undefined bits, the same answer as for a cell that was
    // never written.
    EXPECT_EQ(ram.read_cell(32768, 0), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(-1, 0), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(0, 0), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(32767, 0), "UUUUUUUU");
}
