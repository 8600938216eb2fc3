#include "Components/Memories/IDT7132LA.h"

#include "Core/Components/PartBench.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bench's drivers of one side of the RAM, and the net of its data pins,
// on which a driver of the bench puts the data to be written.
struct SideLines {
    Port* a;
    Port* rw;
    Port* oe;
    Port* ce;
    Port* data;
    Net* io;
    // What the circuit sees of the side's BUSY output.
    const Net* busy;
};

// The RAM on a bench, a child of a holder whose log keeps its messages.
struct DualPortBench {
    explicit DualPortBench(const char* device)
        : ram(bench.add<IDT7132LA>("ram", ParaMap(std::string("(device=") + device + ")")))
        , left(_side("L"))
        , right(_side("R"))
    {
        holder.hold(&ram);
    }

    // Resets the run, then drives both sides idle: deselected, reading, the
    // bench's data drivers off.
    void prepare(int end_time)
    {
        bench.prepare(end_time);
        for (const SideLines* side : {&left, &right}) {
            drive(side->ce, "H", 0);
            drive(side->oe, "H", 0);
            drive(side->rw, "H", 0);
            drive(side->data, "ZZZZZZZZ", 0);
        }
    }

    std::string log_text() const
    {
        std::string text;
        for (const std::string& line : log.lines)
            text += line + "\n";
        return text;
    }

    PartBench bench;
    LineLog log;
    Holder holder{"top", &log};
    IDT7132LA& ram;
    SideLines left;
    SideLines right;

    SideLines _side(const std::string& suffix)
    {
        SideLines side{};
        side.a = bench.stimulus("a" + suffix, 11);
        side.rw = bench.stimulus("rw" + suffix);
        side.oe = bench.stimulus("oe" + suffix);
        side.ce = bench.stimulus("ce" + suffix);
        side.data = bench.stimulus("data" + suffix, 8);
        bench.connect({side.a, ram.find_port("A" + suffix)});
        bench.connect({side.rw, ram.find_port("RW" + suffix)});
        bench.connect({side.oe, ram.find_port("_OE" + suffix)});
        bench.connect({side.ce, ram.find_port("_CE" + suffix)});
        side.io = &bench.connect({side.data, ram.find_port("IO" + suffix)});
        side.busy = &bench.connect({ram.find_port("BUSY" + suffix)});
        return side;
    }
};

class DualPortRam : public ::testing::Test, public DualPortBench {
protected:
    DualPortRam() : DualPortBench("LA100") {}
};

std::string address(int n)
{
    Value value(11);
    value.set_int(n);
    return value.to_string();
}

const Value cell_a("HLHLHLHL", 0);
const Value cell_b("HHHHLLLL", 0);

}

// Reading side with _CE and _OE long low: an address change makes the pins
// undefined after t_oh and shows the new cell after t_aa.
TEST(DualPortRamGrades, ReadAfterAnAddressChange)
{
    const struct {
        const char* device;
        int t_oh;
        int t_aa;
    } cases[] = {
        {"LA100", 10, 100}, {"LA55", 3, 55}, {"LA35", 3, 35}, {"LA25", 3, 25},
        {"LA20", 3, 20},    {"la20", 3, 20}, {"bogus", 3, 20}, {"", 3, 20},
    };
    for (const auto& c : cases) {
        DualPortBench f(c.device);
        EXPECT_EQ(f.ram.get_extra_description(), "<br>Access time: <i>" + std::to_string(c.t_aa) + " ns</i>")
            << c.device;
        f.prepare(2000);
        f.ram.write_cell(cell_a, 0, 0);
        f.ram.write_cell(cell_b, 3, 0);
        drive(f.left.a, address(0).c_str(), 0);
        drive(f.left.ce, "L", 0);
        drive(f.left.oe, "L", 0);
        drive(f.left.a, address(3).c_str(), 1000);
        f.bench.run(2000);
        const Net* io = f.left.io;
        EXPECT_EQ(io->value_at(1000 + c.t_oh - 1), cell_a) << c.device;
        EXPECT_EQ(io->value_at(1000 + c.t_oh), "UUUUUUUU") << c.device;
        EXPECT_EQ(io->value_at(1000 + c.t_aa - 1), "UUUUUUUU") << c.device;
        EXPECT_EQ(io->value_at(1000 + c.t_aa), cell_b) << c.device;
    }
}

// The pins float while _OE is high, even though reads go on behind it; after
// _OE goes low they are undefined from t_lz and show the cell from t_aoe.
TEST_F(DualPortRam, OutputEnable)
{
    prepare(2000);
    ram.write_cell(cell_a, 3, 0);
    drive(left.a, address(0).c_str(), 0);
    drive(left.ce, "L", 0);
    drive(left.a, address(3).c_str(), 500);
    drive(left.oe, "L", 1000);
    bench.run(2000);
    const Net* io = left.io;
    EXPECT_EQ(io->value_at(39), "UUUUUUUU") << "the enable is unknown until the first enable step";
    for (int t : {40, 510, 600, 1004})
        EXPECT_EQ(io->value_at(t), "ZZZZZZZZ") << t;
    EXPECT_EQ(io->value_at(1005), "UUUUUUUU");
    EXPECT_EQ(io->value_at(1039), "UUUUUUUU");
    EXPECT_EQ(io->value_at(1040), cell_a);
}

// A write takes the data on the pins once address and chip enable have held
// t_ew and R/W has been low t_wp. The side's own outputs are off while it
// writes, so an enabled output does not fight the written data.
TEST_F(DualPortRam, WriteWithTheOutputEnabledStoresTheData)
{
    prepare(3000);
    drive(left.a, address(9).c_str(), 0);
    drive(left.ce, "L", 0);
    drive(left.oe, "L", 0);
    drive(left.rw, "L", 1000);
    drive(left.data, "HHLLHHLL", 1000);
    drive(left.rw, "H", 1100);
    drive(left.data, "ZZZZZZZZ", 1100);
    bench.run(3000);
    EXPECT_EQ(left.io->value_at(1040), "HHLLHHLL") << "the RAM's outputs are off";
    EXPECT_EQ(ram.read_cell(9, 1054), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(9, 1055), "HHLLHHLL");
    EXPECT_EQ(left.io->value_at(1200), "HHLLHHLL") << "read back after the write";
    EXPECT_EQ(log_text(), "");
}

TEST_F(DualPortRam, WritePulseShorterThanTheWriteTimeStoresNothing)
{
    prepare(3000);
    drive(left.a, address(9).c_str(), 0);
    drive(left.ce, "L", 0);
    drive(left.rw, "L", 1000);
    drive(left.data, "HHLLHHLL", 1000);
    drive(left.rw, "H", 1054);
    drive(left.data, "ZZZZZZZZ", 1054);
    bench.run(3000);
    EXPECT_EQ(ram.read_cell(9, 3000), "UUUUUUUU");
}

TEST_F(DualPortRam, WriteWithAnUndefinedAddressIsReported)
{
    prepare(3000);
    drive(left.a, "HHHHHHHHHHU", 0);
    drive(left.ce, "L", 0);
    drive(left.rw, "L", 1000);
    drive(left.data, "HHLLHHLL", 1000);
    bench.run(1100);
    EXPECT_NE(log_text().find("[ram(IDT7132LA) in top | T=1.055 us | WARNING] Attempt to write to SRAM with undefined "
                              "address HHHHHHHHHHu\n"),
              std::string::npos)
        << log_text();
}

// Both sides on one cell with both chips enabled and the left side writing:
// the side whose address or chip enable changed last is told BUSY t_busy
// after that change; with simultaneous changes the right side is.
TEST_F(DualPortRam, BusyGoesToTheSideThatCameLast)
{
    const struct {
        int left_change;
        int right_change;
        bool right_loses;
    } cases[] = {{200, 300, true}, {300, 200, false}, {200, 200, true}};
    for (const auto& c : cases) {
        prepare(2000);
        drive(left.ce, "L", 0);
        drive(right.ce, "L", 0);
        drive(left.rw, "L", 0);
        drive(left.a, address(1).c_str(), 0);
        drive(right.a, address(2).c_str(), 0);
        drive(left.a, address(5).c_str(), c.left_change);
        drive(right.a, address(5).c_str(), c.right_change);
        bench.run(2000);
        const int last = std::max(c.left_change, c.right_change);
        const Net* loser = c.right_loses ? right.busy : left.busy;
        const Net* winner = c.right_loses ? left.busy : right.busy;
        const std::string name = std::to_string(c.left_change) + "/" + std::to_string(c.right_change);
        EXPECT_EQ(loser->value_at(last + 49), "H") << name;
        EXPECT_EQ(loser->value_at(last + 50), "L") << name;
        EXPECT_EQ(winner->value_at(last + 50), "H") << name;
        EXPECT_EQ(winner->value_at(2000), "H") << name;
        EXPECT_EQ(loser->value_at(2000), "L") << name;
    }
}

// An address change that ends the contention frees both sides t_busy after
// the first evaluation that no longer sees it (t_oh after the change).
TEST_F(DualPortRam, BusyEndsWithTheContention)
{
    prepare(2000);
    drive(left.ce, "L", 0);
    drive(right.ce, "L", 0);
    drive(left.rw, "L", 0);
    drive(left.a, address(5).c_str(), 0);
    drive(right.a, address(5).c_str(), 100);
    drive(right.a, address(6).c_str(), 500);
    bench.run(2000);
    EXPECT_EQ(right.busy->value_at(559), "L");
    EXPECT_EQ(right.busy->value_at(560), "H");
    EXPECT_EQ(left.busy->value_at(560), "H");
}

// Contention that begins with a write, long after both sides settled on the
// cell: the loser is told at the first evaluation that sees it.
TEST_F(DualPortRam, BusyWhenAWriteStartsOnACellBothSidesRead)
{
    prepare(2000);
    drive(left.ce, "L", 0);
    drive(right.ce, "L", 0);
    drive(left.a, address(5).c_str(), 0);
    drive(right.a, address(5).c_str(), 100);
    drive(left.rw, "L", 1000);
    bench.run(2000);
    EXPECT_EQ(right.busy->value_at(1039), "H");
    EXPECT_EQ(right.busy->value_at(1040), "L");
    EXPECT_EQ(left.busy->value_at(1040), "H");
}

TEST_F(DualPortRam, WriteDuringContentionIsACollision)
{
    prepare(2000);
    drive(left.ce, "L", 0);
    drive(right.ce, "L", 0);
    drive(left.a, address(2047).c_str(), 0);
    drive(right.a, address(2047).c_str(), 0);
    drive(left.rw, "L", 0);
    drive(left.data, "HHHHHHHH", 0);
    bench.run(2000);
    EXPECT_NE(log_text().find("| WARNING] Access collision at address HHHHHHHHHHH\n"), std::string::npos)
        << log_text();
    EXPECT_EQ(ram.read_cell(2047, 2000), "UUUUUUUU");
}

TEST_F(DualPortRam, ResetEmptiesTheCells)
{
    ram.write_cell(cell_a, 7, 500);
    EXPECT_EQ(ram.read_cell(7, 499), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(7, 500), cell_a);
    EXPECT_EQ(ram.read_cell(2048, 500), "UUUUUUUU");
    prepare(100);
    EXPECT_EQ(ram.read_cell(7, 500), "UUUUUUUU");
}
