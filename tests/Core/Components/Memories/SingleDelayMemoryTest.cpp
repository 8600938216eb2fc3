#include "Components/Memories/HM62256B.h"
#include "Components/Memories/MC27C64.h"

#include "Core/Components/PartBench.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

namespace {

struct Probe {
    int time;
    const char* levels;
};

void expect_waveform(const Port* port, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(port->value_at(p.time), p.levels) << port->get_name() << " at " << p.time;
}

}

// An EPROM with its address, _OE and _CS driven by the bench.
class Eprom : public ::testing::Test {
protected:
    Eprom()
    {
        bench.connect({a, rom.find_port("A")});
        bench.connect({oe, rom.find_port("_OE")});
        bench.connect({cs, rom.find_port("_CS")});
        bench.prepare(1000);
    }

    PartBench bench;
    MC27C64& rom = bench.add<MC27C64>("rom", MC27C64::default_options());
    Port* a = bench.stimulus("a", 13);
    Port* oe = bench.stimulus("oe");
    Port* cs = bench.stimulus("cs");
    const Port* d = rom.find_port("D");
};

TEST_F(Eprom, ShowsTheCellOneAccessTimeAfterTheLastChange)
{
    rom.write_cell(Value("HLHLLHLH", 0), 5, 0);
    drive(cs, "L", 0);
    drive(oe, "L", 0);
    drive(a, "LLLLLLLLLLLLL", 0);
    drive(a, "LLLLLLLLLLHLH", 100);
    bench.run(1000);
    expect_waveform(d, {{119, "UUUUUUUU"}, {120, "UUUUUUUU"}, {219, "UUUUUUUU"}, {220, "HLHLLHLH"}});
}

TEST_F(Eprom, OutputStates)
{
    rom.write_cell(Value("HHHHLLLL", 0), 0, 0);
    drive(a, "LLLLLLLLLLLLL", 0);
    drive(cs, "H", 0);
    drive(oe, "L", 0);
    drive(cs, "L", 200);
    drive(oe, "H", 400);
    drive(oe, "U", 600);
    drive(a, "LLLLLLLLLLLLU", 700);
    drive(oe, "L", 700);
    bench.run(1000);
    expect_waveform(d, {{120, "ZZZZZZZZ"}, {320, "HHHHLLLL"}, {520, "ZZZZZZZZ"}, {720, "UUUUUUUU"}, {820, "UUUUUUUU"}});
}

// An address is recorded in several forms (all one level, L and H bits, weak
// levels, mixed); each must name the same cell, or none.
TEST_F(Eprom, ReadsTheCellTheAddressNamesInEveryForm)
{
    const struct {
        const char* address;
        const char* d;
    } cases[] = {
        {"LLLLLLLLLLLLL", "LLLLLLLH"}, {"HHHHHHHHHHHHH", "HHHHHHHL"}, {"LLLLLLLLLLHLH", "LLLLLHLH"},
        {"llllllllllhlh", "LLLLLHLH"}, {"hhhhhhhhhhhhh", "HHHHHHHL"}, {"LLLLLLLLLLHLZ", "UUUUUUUU"},
        {"ZZZZZZZZZZZZZ", "UUUUUUUU"}, {"uuuuuuuuuuuuu", "UUUUUUUU"}, {"LLLLLLLLLLHLx", "UUUUUUUU"},
    };
    for (const auto& c : cases) {
        bench.prepare(1000);
        rom.write_cell(Value("LLLLLLLH", 0), 0, 0);
        rom.write_cell(Value("LLLLLHLH", 0), 5, 0);
        rom.write_cell(Value("HHHHHHHL", 0), 8191, 0);
        drive(cs, "L", 0);
        drive(oe, "L", 0);
        drive(a, c.address, 0);
        bench.run(1000);
        EXPECT_EQ(d->value_at(120), c.d) << c.address;
    }
}

// A read drives the cell's packed word where its text packs and the text
// itself where it does not; either way the output shows the text the cell
// holds (a shorter value written is widened first), case included, and a
// cell written again shows its new content.
TEST_F(Eprom, DrivesEveryCellTextAsTheCellHoldsIt)
{
    const struct {
        const char* written;
        const char* d;
    } cases[] = {
        {"HLHLLHLH", "HLHLLHLH"}, {"hlhlLHLH", "hlhlLHLH"}, {"ZZZZuuuu", "ZZZZuuuu"},
        {"LLLL?HLH", "LLLL?HLH"}, {"HL", "LLLLLLHL"},         {"uuuuuuuu", "uuuuuuuu"},
    };
    for (const auto& c : cases) {
        bench.prepare(1000);
        rom.write_cell(Value("LLLLLLLL", 0), 5, 0);
        rom.write_cell(Value(c.written, 0), 5, 0);
        drive(cs, "L", 0);
        drive(oe, "L", 0);
        drive(a, "LLLLLLLLLLHLH", 0);
        bench.run(1000);
        EXPECT_EQ(d->value_at(120).to_string(), c.d) << c.written;
    }
}

TEST_F(Eprom, ACellWrittenDirectlyHoldsForEveryTimeUntilTheReset)
{
    rom.write_cell(Value("HHHHHHHH", 0), 7, 500);
    EXPECT_EQ(rom.read_cell(7, 0), "HHHHHHHH");
    bench.prepare(1000);
    EXPECT_EQ(rom.read_cell(7, 500), "UUUUUUUU");
}

// Changes of the address while "_CS" is not low post no evaluation, but the
// first after the reset gives the output its first entry, and "_CS" going
// low later in the step of an address change has the address read.
TEST_F(Eprom, ChangesThatMayAlterTheOutputAreHeard)
{
    drive(a, "LLLLLLLLLLLLL", 0);
    drive(a, "LLLLLLLLLLLLH", 50);
    bench.run(1000);
    expect_waveform(d, {{120, "UUUUUUUU"}, {170, "UUUUUUUU"}});
    EXPECT_EQ(d->size(), 1u) << "deselected by an undefined _CS: one entry";

    bench.prepare(1000);
    rom.write_cell(Value("HHHHLLLL", 0), 1, 0);
    drive(cs, "H", 0);
    drive(oe, "L", 0);
    drive(a, "LLLLLLLLLLLLL", 0);
    drive(a, "LLLLLLLLLLLLU", 100);
    drive(a, "LLLLLLLLLLLLH", 300);
    drive(cs, "L", 300);
    bench.run(1000);
    expect_waveform(d, {{120, "ZZZZZZZZ"}, {419, "ZZZZZZZZ"}, {420, "HHHHLLLL"}});
}

// A static RAM with its own address, data and control lines driven by the
// bench and a delay of 10 ns to keep the times short.
class StaticRam : public ::testing::Test {
protected:
    StaticRam()
    {
        bench.connect({a, ram.find_port("A")});
        bench.connect({din, ram.find_port("Din")});
        bench.connect({we, ram.find_port("_WE")});
        bench.connect({oe, ram.find_port("_OE")});
        bench.connect({cs, ram.find_port("_CS")});
        bench.prepare(1000);
    }

    PartBench bench;
    HM62256B& ram = bench.add<HM62256B>("ram", ParaMap("(delay=10)"));
    Port* a = bench.stimulus("a", 15);
    Port* din = bench.stimulus("din", 8);
    Port* we = bench.stimulus("we");
    Port* oe = bench.stimulus("oe");
    Port* cs = bench.stimulus("cs");
    const Port* dout = ram.find_port("Dout");
};

TEST_F(StaticRam, DefaultAccessTime)
{
    EXPECT_EQ(HM62256B("r", HM62256B::default_options()).delay(), 70);
    EXPECT_EQ(MC27C64("r", MC27C64::default_options()).delay(), 120);
}

// The write is recorded at its evaluation time t (input change + delay); a
// read sees it when its own sample time, one delay before its evaluation,
// is t or later.
TEST_F(StaticRam, WriteThenReadTheSameCell)
{
    drive(cs, "L", 0);
    drive(a, "LLLLLLLLLLLLLHL", 0);
    drive(oe, "L", 0);
    drive(we, "H", 0);
    drive(din, "HLHLHLHL", 100);
    drive(we, "L", 100);
    drive(we, "H", 120);
    bench.run(300);
    EXPECT_EQ(ram.read_cell(2, 109), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(2, 110), "HLHLHLHL");
    expect_waveform(dout, {{10, "UUUUUUUU"}, {110, "ZZZZZZZZ"}, {130, "HLHLHLHL"}});
}

TEST_F(StaticRam, WritesAreLevelSensitive)
{
    drive(cs, "L", 0);
    drive(a, "LLLLLLLLLLLLLLH", 0);
    drive(oe, "H", 0);
    drive(we, "L", 100);
    drive(din, "HHHHLLLL", 100);
    drive(din, "LLLLHHHH", 150);
    drive(we, "H", 200);
    bench.run(300);
    EXPECT_EQ(ram.read_cell(1, 110), "HHHHLLLL");
    EXPECT_EQ(ram.read_cell(1, 300), "LLLLHHHH") << "the last value recorded before the write ends stays";
}

// A change of the data input is heard only while "_WE" is low; the data
// that changes in the very time step "_WE" falls or rises, before or after
// it, is stored as the write samples it, and data that changes while no
// write is on is stored nowhere.
TEST_F(StaticRam, DataChangingAsAWriteStartsOrEndsIsStoredAsTheWriteSamplesIt)
{
    for (const bool data_first : {true, false}) {
        bench.prepare(1000);
        drive(cs, "L", 0);
        drive(a, "LLLLLLLLLLLLLLH", 0);
        drive(oe, "H", 0);
        drive(we, "H", 0);
        drive(din, "LLLLLLLL", 0);
        const auto both = [&](int time, const char* data, const char* write) {
            if (data_first)
                drive(din, data, time);
            drive(we, write, time);
            if (!data_first)
                drive(din, data, time);
        };
        both(100, "HHHHLLLL", "L");
        both(200, "LLLLHHHH", "H");
        drive(din, "HLHLHLHL", 250);
        bench.run(400);
        EXPECT_EQ(ram.read_cell(1, 109), "UUUUUUUU") << data_first;
        EXPECT_EQ(ram.read_cell(1, 110), "HHHHLLLL") << data_first;
        EXPECT_EQ(ram.read_cell(1, 400), "HHHHLLLL") << data_first;
    }
}

// Changes that leave what the RAM drives as it is post no evaluation, but
// the first after the reset gives the output its first entry, and a read
// sees a write that became visible after the read began when the data
// input changes (a write pulse shorter than the access time: the cell is
// recorded at the write's evaluation, after "_WE" has risen).
TEST_F(StaticRam, ChangesThatMayAlterTheOutputAreHeard)
{
    bench.prepare(1000);
    drive(oe, "L", 5);
    drive(oe, "H", 20);
    bench.run(100);
    expect_waveform(dout, {{15, "UUUUUUUU"}, {30, "UUUUUUUU"}});
    EXPECT_EQ(dout->size(), 1u) << "deselected by an undefined _CS: one entry";

    bench.prepare(1000);
    drive(cs, "L", 0);
    drive(a, "LLLLLLLLLLLLLLH", 0);
    drive(oe, "L", 0);
    drive(we, "H", 0);
    drive(din, "LLLLLLLL", 0);
    drive(din, "HHHHLLLL", 100);
    drive(we, "L", 100);
    drive(we, "H", 105);
    drive(din, "LHLHLHLH", 112);
    bench.run(300);
    EXPECT_EQ(ram.read_cell(1, 110), "HHHHLLLL");
    expect_waveform(dout, {{110, "ZZZZZZZZ"}, {115, "UUUUUUUU"}, {122, "HHHHLLLL"}});
}

TEST_F(StaticRam, OutputStates)
{
    const struct {
        const char* cs;
        const char* we;
        const char* oe;
        const char* dout;
    } cases[] = {
        {"H", "L", "L", "ZZZZZZZZ"}, {"U", "H", "L", "UUUUUUUU"}, {"L", "H", "H", "ZZZZZZZZ"},
        {"L", "L", "L", "ZZZZZZZZ"}, {"L", "L", "U", "UUUUUUUU"}, {"L", "H", "U", "UUUUUUUU"},
        {"L", "U", "H", "UUUUUUUU"},
    };
    for (const auto& c : cases) {
        bench.prepare(100);
        drive(a, "LLLLLLLLLLLLLLL", 0);
        drive(din, "LLLLLLLL", 0);
        drive(cs, c.cs, 0);
        drive(we, c.we, 0);
        drive(oe, c.oe, 0);
        bench.run(100);
        EXPECT_EQ(dout->value_at(10), c.dout) << "_CS " << c.cs << " _WE " << c.we << " _OE " << c.oe;
    }
}

// The address and a chip select decoded from it change together, so the part
// evaluates twice at one time, and again deselected at 400: the output and
// the bus it shares with another driver get an entry only where the output
// changes, and a run after a reset leaves the same ones.
TEST_F(StaticRam, OutputRecordsOnlyChanges)
{
    Port* other = bench.stimulus("other", 8);
    const Net& bus = bench.connect({ram.find_port("Dout"), other});
    const auto run = [&] {
        bench.prepare(1000);
        ram.write_cell(Value("HLHLHLHL", 0), 0, 0);
        drive(we, "H", 0);
        drive(oe, "L", 0);
        drive(din, "LLLLLLLL", 0);
        drive(other, "ZZZZZZZZ", 0);
        const char* const steps[][2] = {{"H", "LLLLLLLLLLLLLLL"}, {"U", "UUUUUUUUUUUUUUU"}, {"L", "LLLLLLLLLLLLLLL"},
                                        {"H", "LLLLLLLLLLLLLLH"}, {"H", "LLLLLLLLLLLLLHL"}};
        for (int i = 0; i < 5; ++i) {
            drive(cs, steps[i][0], 100 * i);
            drive(a, steps[i][1], 100 * i);
        }
        drive(other, "HHHHLLLL", 310);
        bench.run(1000);
        return entries(*dout) + " / " + entries(bus);
    };
    const std::string first = run();
    EXPECT_EQ(first, "10:ZZZZZZZZ 110:UUUUUUUU 210:HLHLHLHL 310:ZZZZZZZZ / 0:uuuuuuuu 10:zzzzzzzz 110:uuuuuuuu "
                     "210:HLHLHLHL 310:HHHHLLLL");
    EXPECT_EQ(run(), first);
}

TEST_F(StaticRam, WriteWithUndefinedAddressStoresNothing)
{
    drive(cs, "L", 0);
    drive(oe, "H", 0);
    drive(a, "LLLLLLLLLLLLLLU", 0);
    drive(din, "HHHHHHHH", 0);
    drive(we, "L", 0);
    TLog::enable();
    CapturedTraces traces;
    bench.run(100);
    const std::string trace = traces.text();
    EXPECT_NE(trace.find("*** WARNING: writing to memory 'ram' ('HM62256B') with unstable address at time=10!!\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(ram.read_cell(0, 100), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(1, 100), "UUUUUUUU");
}

TEST_F(StaticRam, ACellWrittenDirectlyIsSeenFromItsTimeOnUntilTheReset)
{
    ram.write_cell(Value("HHHHHHHH", 0), 7, 500);
    EXPECT_EQ(ram.read_cell(7, 499), "UUUUUUUU");
    EXPECT_EQ(ram.read_cell(7, 500), "HHHHHHHH");
    bench.prepare(1000);
    EXPECT_EQ(ram.read_cell(7, 500), "UUUUUUUU");
}
