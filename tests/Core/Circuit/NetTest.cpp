#include "Circuit/Net.h"

#include "Circuit/NetFactory.h"
#include "Components/Inv.h"
#include "Kernel/PackedLevels.h"
#include "Support/KernelParts.h"
#include "Core/ValuePrint.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A part with freely made ports, standing in for drivers, readers and splices.
class Pins : public Component {
public:
    Pins()
        : Component("Pins", "pins", nullptr)
    {
    }
    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override
    {
        changes.push_back(port->get_name() + "=" + new_value.to_string() + "@" + std::to_string(time));
        transitions.push_back(old_value.to_string() + ">" + new_value.to_string() + "@" + std::to_string(time));
    }

    std::vector<std::string> changes;
    std::vector<std::string> transitions;
};

// What a history of its own tells, in the form of Pins::transitions.
class Transitions : public ValueChangeSubscriber {
public:
    void value_changed(ValueHistory*, const ValueChange& change) override
    {
        seen.push_back(change.old_value().to_string() + ">" + change.new_value().to_string() + "@"
                       + std::to_string(change.time));
    }

    std::vector<std::string> seen;
};

std::vector<std::string> entries_of(const ValueHistory& history)
{
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < history.size(); ++i)
        entries.push_back(std::to_string(history.time_of_entry(i)) + ":" + history.value_of_entry(i).to_string());
    return entries;
}

class NetTest : public ::testing::Test {
protected:
    // Runs to the time; every net given then passes its check, which
    // compares what it keeps of its ports and its cluster with a fresh
    // computation.
    void run_until(int time, std::initializer_list<const Net*> nets)
    {
        scope.simulator->run_until(time);
        for (const Net* net : nets)
            EXPECT_EQ(net->check(), "") << net->get_name() << " at " << time;
    }
    // Drives each (port, value) at time 0 and runs the updates that posts.
    void drive_and_run(std::initializer_list<std::pair<Port*, const char*>> drives,
                       std::initializer_list<const Net*> nets)
    {
        for (const auto& [port, text] : drives)
            port->set_value(Value(text, 0), 0);
        run_until(0, nets);
    }

    SimulatorScope scope;
    Pins pins;
};

// A board bus joined by an inout to a part's inner bus, as a processor's
// data pins are: drivers a and b outside, own inside, a reader on each side.
struct InoutCluster {
    InoutCluster(Pins& pins, int width)
        : board("board", width)
        , inner("inner", width)
        , pins_d(pins.create_port(width, PortDirection::Inout, "D"))
        , a(pins.create_port(width, PortDirection::Output, "a"))
        , b(pins.create_port(width, PortDirection::Output, "b"))
        , own(pins.create_port(width, PortDirection::Output, "own"))
        , outside_reader(pins.create_port(width, PortDirection::Input, "r"))
        , inside_reader(pins.create_port(width, PortDirection::Input, "ri"))
    {
        board.add_port(pins_d, NetSide::Outside);
        board.add_port(a, NetSide::Outside);
        board.add_port(b, NetSide::Outside);
        board.add_port(outside_reader, NetSide::Outside);
        inner.add_port(pins_d, NetSide::Inside);
        inner.add_port(own, NetSide::Outside);
        inner.add_port(inside_reader, NetSide::Outside);
    }

    Net board;
    Net inner;
    Port* pins_d;
    Port* a;
    Port* b;
    Port* own;
    Port* outside_reader;
    Port* inside_reader;
};

}

TEST_F(NetTest, ResolutionOverDrivers)
{
    struct Case {
        std::vector<const char*> drives;
        const char* net;
        const char* reader;
    } cases[] = {
        {{}, "z", "U"},
        {{"H", "L"}, "u", "u"},
        {{"H", "H"}, "u", "u"},
        {{"z", "p"}, "H", "H"},
        {{"z", "n"}, "L", "L"},
        {{"h"}, "H", "H"},
    };
    for (const Case& c : cases) {
        Net net("n", 1);
        Port* reader = pins.create_pin(PortDirection::Input, "r");
        net.add_port(reader, NetSide::Outside);
        for (const char* level : c.drives) {
            Port* driver = pins.create_pin(PortDirection::Output, "d");
            net.add_port(driver, NetSide::Outside);
            driver->set_value(Value(level, 0), 0);
        }
        if (c.drives.empty())
            scope.simulator->schedule_net_update(0, &net, nullptr, Value(1));
        run_until(0, {&net});
        const std::string name = c.drives.empty() ? "none" : std::string(c.drives[0]) + "," + c.drives.back();
        EXPECT_EQ(net.value_at(0).to_string(), c.net) << name;
        EXPECT_EQ(reader->get_value(0).to_string(), c.reader) << name;
        scope.simulator->reset(0);
    }
}

TEST_F(NetTest, JoiningChecksWidthAndSide)
{
    Net net("bus", 0);
    Port* four = pins.create_port(4, PortDirection::Input, "a");
    Port* eight = pins.create_port(8, PortDirection::Input, "b");
    net.add_port(four, NetSide::Outside);
    EXPECT_EQ(net.width(), 4);
    try {
        net.add_port(eight, NetSide::Outside);
        FAIL() << "an 8-bit port joined a 4-bit net";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "The port 'b' has size 8, but is added to net 'bus' with size 4.");
    }
    Net other("other", 4);
    try {
        other.add_port(four, NetSide::Outside);
        FAIL() << "a port joined two nets on one side";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "The port 'a' already belongs to net 'bus' (on the outside), and is being "
                                 "attempted to be added to net 'other'.");
    }
    try {
        other.add_port_with_pinspec(eight, PinSpec("3:0"), NetSide::Inside);
        FAIL() << "a pin spec of another size was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Port and pin-spec sizes does not match: 8 bits in port and 4 bits in pin-spec.");
    }
    EXPECT_EQ(net.get_ports().size(), 1u);
    EXPECT_TRUE(other.get_ports().empty());
    EXPECT_EQ(eight->get_net(NetSide::Inside), nullptr);
}

TEST_F(NetTest, InoutClusterWithPinSpecResolvesAsOneWire)
{
    // An 8-bit splice net, its 4-bit inout port mapped by 7:4, and a 4-bit bus.
    Net splice("splice", 8);
    Net bus("bus", 4);
    Port* high = pins.create_port(4, PortDirection::Inout, "hi");
    Port* driver = pins.create_port(4, PortDirection::Output, "d");
    Port* reader = pins.create_port(8, PortDirection::Input, "r");
    splice.add_port_with_pinspec(high, PinSpec("7:4"), NetSide::Inside);
    splice.add_port(reader, NetSide::Outside);
    bus.add_port(high, NetSide::Outside);
    bus.add_port(driver, NetSide::Outside);
    drive_and_run({{driver, "LLHL"}}, {&splice, &bus});
    EXPECT_EQ(bus.value_at(0).to_string(), "LLHL");
    EXPECT_EQ(splice.value_at(0).to_string(), "LLHLzzzz");
    EXPECT_EQ(reader->get_value(0).to_string(), "LLHLUUUU");
    EXPECT_EQ(high->get_value(0).to_string(), "LLHL");
    std::set<Net*> cluster;
    bus.collect_connected_nets(cluster);
    EXPECT_EQ(cluster, (std::set<Net*>{&bus, &splice}));
}

TEST_F(NetTest, InoutClusterWithoutPinSpecsCountsEveryDriverOnce)
{
    // A board bus joined by an inout to a part's inner bus, as a processor's
    // data pins are: two drivers outside, one inside.
    struct Case {
        const char* outside_a;
        const char* outside_b;
        const char* inside;
        const char* bus;
    } cases[] = {
        {"zz", "ZZ", "zz", "zz"},
        {"HL", "zz", "ZZ", "HL"},
        {"zz", "zZ", "hl", "HL"},
        {"zH", "Lz", "zz", "LH"},
        {"HL", "zz", "HL", "uu"},
        {"pz", "zz", "Hn", "HL"},
        {"pp", "nz", "zz", "uH"},
        {"xz", "zz", "zz", "uz"},
    };
    for (const Case& c : cases) {
        InoutCluster cluster(pins, 2);
        drive_and_run({{cluster.a, c.outside_a}, {cluster.b, c.outside_b}, {cluster.own, c.inside}}, {&cluster.board, &cluster.inner});
        const std::string name = std::string(c.outside_a) + "," + c.outside_b + "," + c.inside;
        EXPECT_EQ(cluster.board.value_at(0).to_string(), c.bus) << name;
        EXPECT_EQ(cluster.inner.value_at(0).to_string(), c.bus) << name;
        EXPECT_EQ(cluster.inside_reader->get_value(0), cluster.outside_reader->get_value(0)) << name;
        scope.simulator->reset(0);
    }
}

TEST_F(NetTest, ClusterResolvesAsTheCensusWhateverFormItsDriversTake)
{
    // The cluster resolves from its drivers' packed words where it can (L
    // and H, one level, one active driver or a pair, three of a narrow
    // bus, a driver undefined in every bit before the rest are read);
    // every form must give what the census of whole values gives, at
    // widths that pack apart.
    for (const int width : {2, 8, 16}) {
        const std::size_t w = static_cast<std::size_t>(width);
        std::string binary(w, 'L');
        for (std::size_t i = 0; i < w; i += 3)
            binary[i] = 'H';
        std::string other(w, 'H');
        other[1] = 'L';
        std::string partly(w, 'z');
        partly[0] = 'H';
        std::string undefined_but_one(w, 'U');
        undefined_but_one[0] = 'L';
        const auto all = [w](char level) { return std::string(w, level); };
        const std::vector<std::vector<std::string>> cases = {
            {binary, all('z'), all('z')},  {all('U'), all('z'), all('Z')}, {all('u'), all('z'), all('z')},
            {all('z'), all('Z'), all('z')}, {all('U'), binary, all('z')},   {binary, all('u'), all('z')},
            {all('z'), binary, all('U')},  {all('U'), all('L'), all('z')}, {all('H'), all('u'), all('z')},
            {all('x'), all('z'), all('z')}, {binary, other, all('z')},      {all('U'), binary, all('L')},
            {partly, all('z'), all('z')},  {all('z'), all('z'), binary},    {all('z'), all('H'), all('U')},
            {all('p'), partly, binary},    {all('n'), partly, other},       {all('U'), all('u'), binary},
            // An undefined driver before one whose word does not pack, or
            // before two more active ones; an undefined word that is not
            // every bit, and another level that undefines every bit.
            {all('U'), partly, binary},    {all('u'), all('H'), other},     {undefined_but_one, binary, all('z')},
            {all('x'), all('U'), binary},  {binary, undefined_but_one, all('u')},
        };
        for (const std::vector<std::string>& c : cases) {
            InoutCluster cluster(pins, width);
            drive_and_run({{cluster.a, c[0].c_str()}, {cluster.b, c[1].c_str()}, {cluster.own, c[2].c_str()}},
                          {&cluster.board, &cluster.inner});
            const std::string name = c[0] + "," + c[1] + "," + c[2];
            const Value census = cluster.board.resolve_value(0, true);
            EXPECT_EQ(cluster.board.value_at(0), census) << name;
            EXPECT_EQ(cluster.inner.value_at(0), census) << name;
            EXPECT_EQ(cluster.outside_reader->get_value(0), cluster.inside_reader->get_value(0)) << name;
            scope.simulator->reset(0);
        }
    }
}

TEST_F(NetTest, InoutClusterFollowsItsPortsChangedBetweenRuns)
{
    // The cluster's layout is kept from one update to the next; every change
    // of its ports between runs must reach the next resolution, also of the
    // net that resolved before the change (updated last here).
    Net board("board", 2);
    Net inner("inner", 2);
    Port* pins_d = pins.create_port(2, PortDirection::Inout, "D");
    Port* a = pins.create_port(2, PortDirection::Output, "a");
    Port* b = pins.create_port(2, PortDirection::Output, "b");
    board.add_port(pins_d, NetSide::Outside);
    board.add_port(a, NetSide::Outside);
    inner.add_port(pins_d, NetSide::Inside);
    const auto run = [&](std::initializer_list<std::pair<Port*, const char*>> drives) {
        scope.simulator->reset(0);
        drive_and_run(drives, {&board, &inner});
        return board.value_at(0).to_string() + "/" + inner.value_at(0).to_string();
    };
    EXPECT_EQ(run({{a, "HL"}}), "HL/HL");
    inner.add_port(b, NetSide::Outside);
    EXPECT_EQ(run({{b, "zL"}, {a, "Hz"}}), "HL/HL") << "a driver joined inside";
    b->disconnect(NetSide::Outside);
    EXPECT_EQ(run({{a, "LH"}}), "LH/LH") << "the driver left";
    Net extra("extra", 2);
    Port* bridge = pins.create_port(2, PortDirection::Inout, "bridge");
    Port* c = pins.create_port(2, PortDirection::Output, "c");
    inner.add_port(bridge, NetSide::Outside);
    extra.add_port(bridge, NetSide::Inside);
    extra.add_port(c, NetSide::Outside);
    EXPECT_EQ(run({{c, "zL"}, {a, "Hz"}}), "HL/HL") << "a third net joined the cluster";
}

TEST_F(NetTest, ClusterUpdateTellsTheReadersOfTheFarthestNetsFirst)
{
    // An update records every net of the cluster on its way out and sets
    // each net's readers on its way back, from the nets beyond a net's
    // inout ports in the order of its ports; two inouts between the same
    // two nets close a loop. Packed and text values take the same walk.
    for (const auto& [bits, text] : {std::pair<int, const char*>{2, "HL"}, {12, "HHHHHHzzzzzz"}}) {
        // A plain copy: the lambda below captures it, which clang 14 (the
        // sanitizer build's compiler) does not allow for a structured binding.
        const int width = bits;
        Pins parts;
        Net a("a", width);
        Net b("b", width);
        Net c("c", width);
        Net d("d", width);
        const auto bridge = [&](const char* name, Net& outside, Net& inside) {
            Port* port = parts.create_port(width, PortDirection::Inout, name);
            outside.add_port(port, NetSide::Outside);
            inside.add_port(port, NetSide::Inside);
        };
        bridge("ab", a, b);
        bridge("ac", a, c);
        bridge("bd", b, d);
        bridge("ab2", a, b);
        Port* driver = parts.create_port(width, PortDirection::Output, "driver");
        a.add_port(driver, NetSide::Outside);
        for (Net* net : {&a, &b, &c, &d})
            net->add_port(parts.create_port(width, PortDirection::Input, "r" + net->get_name()), NetSide::Outside);
        scope.simulator->reset(0);
        driver->set_value(Value(text, 0), 0);
        run_until(0, {&a, &b, &c, &d});
        const std::string at_0 = std::string("=") + text + "@0";
        EXPECT_EQ(parts.changes, (std::vector<std::string>{"rd" + at_0, "rb" + at_0, "rc" + at_0, "ra" + at_0}))
            << width << " bits";
        for (const Net* net : {&a, &b, &c, &d})
            EXPECT_EQ(entries_of(*net), std::vector<std::string>{"0:" + std::string(text)}) << net->get_name();
    }
}

TEST_F(NetTest, RepeatedValueInARunAddsNoEntryAndReadsTheSame)
{
    Net net("n", 1);
    Port* driver = pins.create_pin(PortDirection::Output, "d");
    Port* reader = pins.create_pin(PortDirection::Input, "r");
    net.add_port(driver, NetSide::Outside);
    net.add_port(reader, NetSide::Outside);
    driver->set_value(Value("H", 0), 0);
    driver->set_value(Value("H", 0), 10);
    driver->set_value(Value("h", 0), 20);
    driver->set_value(Value("L", 0), 30);
    run_until(40, {&net});
    const std::vector<std::pair<int, const char*>> expected = {{0, "H"}, {15, "H"}, {20, "H"}, {30, "L"}};
    for (const auto& [time, level] : expected) {
        EXPECT_EQ(net.value_at(time).to_string(), level) << time;
        EXPECT_EQ(reader->get_value(time).to_string(), level) << time;
    }
    EXPECT_EQ(net.size(), 2u) << "the update at 10 repeats the one at 0, and h resolves to H";
    EXPECT_EQ(reader->size(), 2u);
    EXPECT_EQ(pins.changes, (std::vector<std::string>{"r=H@0", "r=L@30"}));
}

// A driver that records its value again still records the entry, but its
// update changes nothing unless another driver changed, or a reader holds
// something else than the net.
TEST_F(NetTest, ARepeatedDriveUpdatesOnlyWhatDiffers)
{
    Net net("bus", 8);
    Port* a = pins.create_port(8, PortDirection::Output, "a");
    Port* b = pins.create_port(8, PortDirection::Output, "b");
    Port* reader = pins.create_port(8, PortDirection::Input, "r");
    for (Port* port : {a, b, reader})
        net.add_port(port, NetSide::Outside);
    drive_and_run({{a, "ZZZZZZZZ"}, {b, "ZZZZZZZZ"}}, {&net});
    // The reader's own record turns the floating bus into U (ztr).
    reader->resend_value(0);
    a->set_value(Value("ZZZZZZZZ", 0), 10);
    run_until(10, {&net});
    // b changes after a's repeat was posted, in the same step.
    a->set_value(Value("ZZZZZZZZ", 0), 20);
    b->set_value(Value("HHHHHHHH", 0), 20);
    run_until(20, {&net});
    a->set_value(Value("ZZZZZZZZ", 0), 30);
    run_until(30, {&net});
    EXPECT_EQ(a->size(), 4u) << "every drive is recorded";
    EXPECT_EQ(net.size(), 2u);
    EXPECT_EQ(net.value_at(20), "HHHHHHHH");
    EXPECT_EQ(pins.changes, (std::vector<std::string>{"r=zzzzzzzz@0", "r=UUUUUUUU@0", "r=zzzzzzzz@10",
                                                      "r=HHHHHHHH@20"}));
}

// A change that resolves a cluster to the word each of its nets holds
// records nothing and tells no reader that follows its net; a reader with
// a record of its own that holds another value gets the word again.
TEST_F(NetTest, AClusterResolvedToTheWordItHoldsReachesOnlyAReaderThatHoldsAnother)
{
    for (const bool own_record : {false, true}) {
        InoutCluster cluster(pins, 8);
        drive_and_run({{cluster.a, "ZZZZZZZZ"}, {cluster.b, "UUUUUUUU"}, {cluster.own, "ZZZZZZZZ"}},
                      {&cluster.board, &cluster.inner});
        if (own_record) {
            cluster.outside_reader->set_value(Value("HHHHHHHH", 0), 5);
            ASSERT_FALSE(cluster.outside_reader->follows(cluster.board));
        }
        // U beside U resolves as U alone.
        cluster.a->set_value(Value("UUUUUUUU", 0), 10);
        run_until(10, {&cluster.board, &cluster.inner});
        const std::vector<std::string> changes = own_record
            ? std::vector<std::string>{"r=HHHHHHHH@5", "r=uuuuuuuu@10"}
            : std::vector<std::string>{};
        EXPECT_EQ(pins.changes, changes) << own_record;
        for (const Net* net : {&cluster.board, &cluster.inner})
            EXPECT_EQ(entries_of(*net), std::vector<std::string>{"0:uuuuuuuu"}) << own_record;
        EXPECT_EQ(cluster.inside_reader->value_at(10), "uuuuuuuu");
        EXPECT_EQ(cluster.outside_reader->value_at(10), "uuuuuuuu");
        scope.simulator->reset(0);
        pins.changes.clear();
    }
}

// A gate that drives its level again leaves its wire alone only where the
// wire and every reader hold that level: a reader whose own record was
// written since gets the wire's level back, beside one that follows it.
TEST_F(NetTest, ARepeatedLevelReachesOnlyAReaderThatHoldsAnother)
{
    Net net("n", 1);
    Inv source("source", 2);
    Inv follower("follower", 3);
    Inv written("written", 3);
    Port* out = source.find_pin("out");
    Port* follows = follower.find_pin("in");
    Port* own = written.find_pin("in");
    for (Port* port : {out, follows, own})
        net.add_port(port, NetSide::Outside);
    source.find_pin("in")->set_value(Value("L", 0), 0);
    run_until(2, {&net});
    ASSERT_TRUE(net.takes_change_at_once(out));
    own->set_value(Value("L", 0), 5);
    scope.simulator->schedule_evaluation(10, &source, nullptr);
    run_until(10, {&net});
    EXPECT_EQ(entries_of(*out), (std::vector<std::string>{"2:H", "10:H"}));
    EXPECT_EQ(entries_of(net), (std::vector<std::string>{"2:H"}));
    EXPECT_TRUE(follows->follows_another());
    EXPECT_EQ(entries_of(*follows), (std::vector<std::string>{"2:H"}));
    EXPECT_EQ(entries_of(*own), (std::vector<std::string>{"2:H", "5:L", "10:H"}));
}

// Drivers that turn undefined one after the other, as a data bus's
// memories do between read cycles: from the second on, the bus holds u
// already and its update is left out, where each driver drives one value
// per step and every reader follows the bus. What comes after resolves
// with the undefined driver as ever; a reader holding a record of its own,
// and a driver that may drive again in its step, keep the update.
TEST_F(NetTest, AnUndefinedWordOnABusHoldingUChangesNothing)
{
    // Drives the word its script holds for the time of each evaluation.
    struct Driver : Pins {
        void evaluate(int time) override
        {
            std::uint32_t payload = 0;
            ASSERT_TRUE(PackedLevels::pack(script.at(time).c_str(), 8, payload));
            out->set_packed({payload}, time);
        }
        bool drives_one_value_per_step() const override { return once_per_step; }
        Port* out = create_port(8, PortDirection::Output, "out");
        std::map<int, std::string> script;
        bool once_per_step = true;
    };
    for (const bool own_record : {false, true}) {
        for (const bool once_per_step : {true, false}) {
            Net net("bus", 8);
            Driver a;
            Driver b;
            b.once_per_step = once_per_step;
            Port* reader = pins.create_port(8, PortDirection::Input, "r");
            for (Port* port : {a.out, b.out, reader})
                net.add_port(port, NetSide::Outside);
            a.script = {{0, "ZZZZZZZZ"}, {10, "UUUUUUUU"}, {30, "ZZZZZZZZ"}};
            b.script = {{0, "HHHHLLLL"}, {20, "UUUUUUUU"}, {40, "LLLLHHHH"}};
            for (Driver* driver : {&a, &b})
                for (const auto& [time, word] : driver->script)
                    scope.simulator->schedule_evaluation(time, driver, nullptr);
            run_until(10, {&net});
            if (own_record)
                reader->set_value(Value("HHHHHHHH", 0), 15);
            for (const int time : {20, 30, 40})
                run_until(time, {&net});
            EXPECT_EQ(entries_of(net), (std::vector<std::string>{"0:HHHHLLLL", "10:uuuuuuuu", "40:LLLLHHHH"}))
                << own_record << once_per_step;
            const std::vector<std::string> changes = own_record
                ? std::vector<std::string>{"r=HHHHLLLL@0", "r=uuuuuuuu@10", "r=HHHHHHHH@15", "r=uuuuuuuu@20",
                                           "r=LLLLHHHH@40"}
                : std::vector<std::string>{"r=HHHHLLLL@0", "r=uuuuuuuu@10", "r=LLLLHHHH@40"};
            EXPECT_EQ(pins.changes, changes) << own_record << once_per_step;
            EXPECT_EQ(reader->value_at(30), "uuuuuuuu");
            scope.simulator->reset(0);
            pins.changes.clear();
        }
    }
}

// The check sees a net that an update would leave out while it no longer
// holds what its drivers resolve to: here a driver's record written past
// its port, so that the net was never told.
TEST_F(NetTest, CheckFindsASettledNetThatNoLongerHoldsItsDriversValue)
{
    Net net("bus", 8);
    Port* driver = pins.create_port(8, PortDirection::Output, "d");
    net.add_port(driver, NetSide::Outside);
    net.add_port(pins.create_port(8, PortDirection::Input, "r"), NetSide::Outside);
    drive_and_run({{driver, "HHHHLLLL"}}, {&net});
    driver->ValueHistory::record(Value("LLLLHHHH", 0), 0);
    EXPECT_EQ(net.check(), "a settled net holds HHHHLLLL where its drivers resolve to LLLLHHHH");
}

// A record that lands before entries laid out ahead turns the entry after
// it into a change where it was a repeat: the update posted for that entry
// must not be left out.
TEST_F(NetTest, ARecordBeforeALaidOutRepeatKeepsItsUpdate)
{
    Net net("bus", 8);
    Port* driver = pins.create_port(8, PortDirection::Output, "d");
    net.add_port(driver, NetSide::Outside);
    net.add_port(pins.create_port(8, PortDirection::Input, "r"), NetSide::Outside);
    drive_and_run({{driver, "HHHHHHHH"}}, {&net});
    driver->set_value(Value("HHHHHHHH", 0), 10);
    driver->set_value(Value("LLLLLLLL", 0), 5);
    run_until(10, {&net});
    EXPECT_EQ(entries_of(net), (std::vector<std::string>{"0:HHHHHHHH", "5:LLLLLLLL", "10:HHHHHHHH"}));
}

TEST_F(NetTest, PortWithoutPinSpecCoversTheBitItself)
{
    Net net("n", 4);
    Port* upper = pins.create_port(2, PortDirection::Output, "upper");
    Port* lower = pins.create_port(2, PortDirection::Output, "lower");
    Port* whole = pins.create_port(4, PortDirection::Output, "whole");
    net.add_port_with_pinspec(upper, PinSpec("3:2"), NetSide::Outside);
    net.add_port_with_pinspec(lower, PinSpec("1:0"), NetSide::Outside);
    net.add_port(whole, NetSide::Outside);
    drive_and_run({{upper, "HH"}, {lower, "Lz"}, {whole, "zzzH"}}, {&net});
    EXPECT_EQ(net.value_at(0).to_string(), "HHLH");
    EXPECT_EQ(net.get_value_seen_by(0, upper).to_string(), "HH");
}

TEST_F(NetTest, UpdateSetsReadersAndDrivesCircuitOutputsOutward)
{
    Net inner("inner", 1);
    Net parent("parent", 1);
    Port* driver = pins.create_pin(PortDirection::Output, "d");
    Port* reader = pins.create_pin(PortDirection::Input, "r");
    Port* own_output = pins.create_pin(PortDirection::Output, "q");
    inner.add_port(driver, NetSide::Outside);
    inner.add_port(reader, NetSide::Outside);
    inner.add_port(own_output, NetSide::Inside);
    parent.add_port(own_output, NetSide::Outside);
    drive_and_run({{driver, "H"}}, {&inner, &parent});
    EXPECT_EQ(pins.changes, (std::vector<std::string>{"r=H@0"}));
    EXPECT_EQ(parent.value_at(0), "H") << "the parent net is updated in the same time step";
}

TEST_F(NetTest, UpdateFollowsPortsChangedBetweenUpdates)
{
    // The net sorts its ports into drivers and readers once; every change of
    // them must reach the next update.
    Net net("n", 1);
    Port* first = pins.create_pin(PortDirection::Output, "d1");
    Port* reader = pins.create_pin(PortDirection::Input, "r");
    net.add_port(first, NetSide::Outside);
    net.add_port(reader, NetSide::Outside);
    drive_and_run({{first, "H"}}, {&net});
    ASSERT_EQ(net.value_at(0), "H");

    Port* second = pins.create_pin(PortDirection::Output, "d2");
    net.add_port(second, NetSide::Outside);
    second->set_value(Value("L", 0), 1);
    run_until(1, {&net});
    EXPECT_EQ(net.value_at(1), "u") << "a driver joined later takes part";

    net.remove_port(first);
    second->set_value(Value("L", 0), 2);
    run_until(2, {&net});
    EXPECT_EQ(net.value_at(2), "L") << "a removed driver no longer counts";

    reader->set_direction(PortDirection::Output);
    reader->set_value(Value("H", 0), 3);
    second->set_value(Value("z", 0), 3);
    run_until(3, {&net});
    EXPECT_EQ(net.value_at(3), "H") << "a reader turned driver drives";

    Port* late_reader = pins.create_pin(PortDirection::Input, "r2");
    net.add_port(late_reader, NetSide::Outside);
    reader->set_value(Value("L", 0), 4);
    run_until(4, {&net});
    // r=H@3 and r=L@4 are the port's own drives.
    EXPECT_EQ(pins.changes, (std::vector<std::string>{"r=H@0", "r=u@1", "r=L@2", "r=H@3", "r=L@4", "r2=L@4"}))
        << "a reader joined later reads";
}

// In a run, a net whose one driver changes takes the change at once, not in
// turn after the step's other actions, only when no part can read it at the
// time of the change (every reader is a gate that reads one delay back) and
// the driver cannot take the change back later in the step (it reads one
// delay back too). Anything else (a zero delay, another kind of reader, a
// second driver) keeps the turn; a delay changed later is heeded.
TEST_F(NetTest, TakesAChangeAtOnceOnlyWhenEveryReaderLooksBack)
{
    struct Case {
        const char* name;
        int source_delay;
        std::vector<int> gate_delays;
        bool other_reader;
        bool second_driver;
        bool at_once;
    } cases[] = {
        {"gates with delays", 2, {3, 1}, false, false, true},
        {"no reader", 2, {}, false, false, true},
        {"a gate without delay", 2, {3, 0}, false, false, false},
        {"another part reads", 2, {3}, true, false, false},
        {"two drivers", 2, {3}, false, true, false},
        // Its inputs may change within a step: it may drive two values.
        {"a driver without delay", 0, {3}, false, false, false},
    };
    for (const Case& c : cases) {
        Net net("n", 1);
        Inv source("source", c.source_delay);
        net.add_port(source.find_pin("out"), NetSide::Outside);
        std::vector<std::unique_ptr<Inv>> gates;
        for (int delay : c.gate_delays) {
            gates.push_back(std::make_unique<Inv>("g", delay));
            net.add_port(gates.back()->find_pin("in"), NetSide::Outside);
        }
        if (c.other_reader)
            net.add_port(pins.create_pin(PortDirection::Input, "r"), NetSide::Outside);
        if (c.second_driver)
            net.add_port(pins.create_pin(PortDirection::Output, "d"), NetSide::Outside);
        drive_and_run({{source.find_pin("out"), "H"}}, {&net});
        EXPECT_EQ(net.takes_change_at_once(source.find_pin("out")), c.at_once) << c.name;
        scope.simulator->reset(0);
    }

    Net net("n", 1);
    Inv source("source", 2);
    Inv reader("reader", 3);
    Port* out = source.find_pin("out");
    net.add_port(out, NetSide::Outside);
    net.add_port(reader.find_pin("in"), NetSide::Outside);
    drive_and_run({{out, "H"}}, {&net});
    ASSERT_TRUE(net.takes_change_at_once(out));
    reader.set_delay(0);
    EXPECT_FALSE(net.takes_change_at_once(out)) << "a reader whose delay became 0";
    out->set_value(Value("L", 0), 1);
    run_until(1, {&net});
    EXPECT_FALSE(net.takes_change_at_once(out));
    EXPECT_EQ(net.value_at(1), "L");
    reader.set_delay(4);
    out->set_value(Value("H", 0), 2);
    run_until(2, {&net});
    EXPECT_TRUE(net.takes_change_at_once(out));
    pins.add_renamed_port(reader.find_pin("in"), "adopted");
    EXPECT_FALSE(net.takes_change_at_once(out)) << "a part that adopted the reader's input reads it too";
}

// The route is the simulator's to switch: with at-once updates off, the
// same net takes the same change in turn, after the action that made it,
// and ends with the same entries.
TEST_F(NetTest, AtOnceUpdatesCanBeSwitchedOff)
{
    // Drives H at odd times and L at even ones, then notes what its net
    // holds right after.
    struct Driver : Pins {
        void evaluate(int time) override
        {
            out->set_level(time % 2 ? 'H' : 'L', time);
            seen += out->get_net(NetSide::Outside)->level_at(time);
        }
        bool drives_one_value_per_step() const override { return true; }
        Port* out = create_pin(PortDirection::Output, "out");
        std::string seen;
    };
    for (const bool at_once : {true, false}) {
        EventSimulator::set_at_once_net_updates(at_once);
        Net net("n", 1);
        Driver driver;
        Inv reader("reader", 3);
        net.add_port(driver.out, NetSide::Outside);
        net.add_port(reader.find_pin("in"), NetSide::Outside);
        for (int time : {1, 2, 3})
            scope.simulator->schedule_evaluation(time, &driver, nullptr);
        run_until(3, {&net});
        EventSimulator::set_at_once_net_updates(true);
        // The first change sorts the net's ports, so it always goes in turn.
        EXPECT_EQ(driver.seen, at_once ? "uLH" : "uHL") << (at_once ? "at once" : "in turn");
        EXPECT_EQ(net.value_at(2), "L");
        EXPECT_EQ(net.value_at(3), "H");
        scope.simulator->reset(0);
    }
}

TEST_F(NetTest, AtOnceUpdateKeepsTheOrderOfItsReadersEvaluations)
{
    // Two inverters read two nets one delay back and note when they
    // evaluate; the order in which their evaluations were posted is the
    // order in which a later step runs them, which decides what a part
    // without delay reads of their outputs within that step. At time 3,
    // the gate's net may take its change at once while another action of
    // the step is still to run; taken in turn, the update runs after that
    // action, and so do its reader's posts.
    class LoggedInv : public Inv {
    public:
        LoggedInv(const std::string& name, std::string& log)
            : Inv(name, 2), _log(log)
        {
        }
        void evaluate(int time) override
        {
            _log.append(get_name()).append("@").append(std::to_string(time)).append(" ");
            Inv::evaluate(time);
        }

    private:
        std::string& _log;
    };
    // Drives L, then H; it does not claim to drive one value per step, so
    // its net's update is posted.
    struct Driver : Pins {
        void evaluate(int time) override { out->set_level(time < 3 ? 'L' : 'H', time); }
        Port* out = create_pin(PortDirection::Output, "out");
    };
    struct Case {
        const char* name;
        bool other_is_gate;
        bool other_first;
    } cases[] = {
        {"a posted update of another net", false, true},
        {"another delayed gate's evaluation", true, false},
    };
    for (const Case& c : cases) {
        std::string logs[2];
        for (const bool at_once : {true, false}) {
            EventSimulator::set_at_once_net_updates(at_once);
            std::string& log = logs[at_once ? 0 : 1];
            Net in("in", 1);
            Net first("first", 1);
            Net second("second", 1);
            Pins feed;
            Port* source = feed.create_pin(PortDirection::Output, "source");
            Inv gate("gate", 1);
            Inv other_gate("other_gate", 1);
            Driver driver;
            LoggedInv first_reader("first_reader", log);
            LoggedInv second_reader("second_reader", log);
            Component& other = c.other_is_gate ? static_cast<Component&>(other_gate) : driver;
            in.add_port(source, NetSide::Outside);
            in.add_port(gate.find_pin("in"), NetSide::Outside);
            in.add_port(other_gate.find_pin("in"), NetSide::Outside);
            first.add_port(gate.find_pin("out"), NetSide::Outside);
            first.add_port(first_reader.find_pin("in"), NetSide::Outside);
            second.add_port(c.other_is_gate ? other_gate.find_pin("out") : driver.out, NetSide::Outside);
            second.add_port(second_reader.find_pin("in"), NetSide::Outside);
            source->set_value(Value("H", 0), 0);
            source->set_value(Value("L", 0), 2);
            for (int time : {1, 3}) {
                if (c.other_first)
                    scope.simulator->schedule_evaluation(time, &other, nullptr);
                scope.simulator->schedule_evaluation(time, &gate, nullptr);
                if (!c.other_first)
                    scope.simulator->schedule_evaluation(time, &other, nullptr);
            }
            run_until(5, {&in, &first, &second});
            EventSimulator::set_at_once_net_updates(true);
            scope.simulator->reset(0);
        }
        EXPECT_EQ(logs[0], logs[1]) << c.name;
    }
}

// A drive that its part makes as the last of an evaluation reaches a net that
// would take changes at once but for the part at once only where the update
// it posts would run right after the evaluation, as the only one of its
// step: nothing else is queued for the time and the port has no entry there.
TEST_F(NetTest, ALastDriveGoesAtOnceOnlyWhereNothingRunsAfterItInItsStep)
{
    // Drives the next level of its script on each evaluation, then notes
    // what its net holds right after.
    struct Driver : Pins {
        void evaluate(int time) override
        {
            out->set_level_as_last_drive(script[next++], time);
            seen += out->get_net(NetSide::Outside)->level_at(time);
        }
        Port* out = create_pin(PortDirection::Output, "out");
        Port* cause = create_pin(PortDirection::Input, "cause");
        std::string script = "HLHLLHLLH";
        std::size_t next = 0;
        std::string seen;
    };
    Net net("n", 1);
    Driver driver;
    Pins other;
    // Its evaluations come after the run.
    Inv reader("reader", 10);
    net.add_port(driver.out, NetSide::Outside);
    net.add_port(reader.find_pin("in"), NetSide::Outside);
    // 1: the first update sorts the net's ports, in turn. 2: alone. 3:
    // another action follows. 4: two evaluations, the second after the
    // port's first entry at the time. 5, 6: alone. 7: a repeat, which the
    // port records and the net leaves out. 8: alone.
    const std::initializer_list<int> times = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int time : times)
        scope.simulator->schedule_evaluation(time, &driver, nullptr);
    scope.simulator->schedule_evaluation(3, &other, nullptr);
    scope.simulator->schedule_evaluation(4, &driver, driver.cause);
    // Once the port's record is the net's again, the net records for both;
    // wherever the two would differ the port keeps its own.
    std::string following;
    for (int time : times) {
        run_until(time, {&net});
        following += driver.out->follows(net) ? 'f' : '-';
        if (time == 6) {
            // A port of the net changes: the driver keeps its record.
            Port* late = other.create_pin(PortDirection::Input, "late");
            net.add_port(late, NetSide::Outside);
            following += driver.out->follows(net) ? 'f' : '-';
            net.remove_port(late);
        }
    }
    EXPECT_EQ(following, plain_kernel ? "---------" : "-f--ff---");
    EXPECT_EQ(driver.seen, plain_kernel ? "uHLHHLHLL" : "uLLHHHLLH");
    std::string held;
    for (int time : times)
        held += net.level_at(time);
    EXPECT_EQ(held, "HLHLHLLH");
    std::string driven;
    for (std::size_t i = 0; i < driver.out->size(); ++i)
        driven += std::to_string(driver.out->time_of_entry(i)) + driver.out->value_of_entry(i).to_string() + " ";
    EXPECT_EQ(driven, "1H 2L 3H 4L 5H 6L 7L 8H ");
    EXPECT_EQ(driver.out->check(), "");
}

TEST_F(NetTest, ResolveValueThroughInout)
{
    Net outer("outer", 1);
    Net inner("inner", 1);
    Port* io = pins.create_pin(PortDirection::Inout, "io");
    Port* driver = pins.create_pin(PortDirection::Output, "d");
    outer.add_port(io, NetSide::Outside);
    inner.add_port(io, NetSide::Inside);
    inner.add_port(driver, NetSide::Outside);
    driver->set_value(Value("L", 0), 0);
    EXPECT_EQ(outer.resolve_value(0, false).to_string(), "z");
    EXPECT_EQ(outer.resolve_value(0, true).to_string(), "L");
    EXPECT_EQ(io->get_net_value(0, NetSide::Outside, true).to_string(), "L");
    EXPECT_EQ(driver->get_net_value(0, NetSide::Inside, false).to_string(), "u");
}

// What a resolution counts as a drive onto a net: the net's own drivers and
// an inout whose far side holds one (a part's data pins, seen from the board
// and from inside), never a reader, nor an inout with no driver beyond it.
TEST_F(NetTest, ADriveReachesANetThroughItsDriversAndItsInouts)
{
    InoutCluster c(pins, 8);
    Net lonely("lonely", 8);
    Net beyond("beyond", 8);
    Port* io = pins.create_port(8, PortDirection::Inout, "io");
    Port* reader = pins.create_port(8, PortDirection::Input, "rb");
    lonely.add_port(io, NetSide::Outside);
    beyond.add_port(io, NetSide::Inside);
    beyond.add_port(reader, NetSide::Outside);
    const struct {
        const Net* net;
        const Port* port;
        bool driven;
    } cases[] = {
        {&c.board, c.a, true},
        {&c.board, c.pins_d, true},
        {&c.board, c.outside_reader, false},
        {&c.inner, c.own, true},
        {&c.inner, c.pins_d, true},
        {&c.inner, c.inside_reader, false},
        {&lonely, io, false},
        {&beyond, io, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.net->is_driven_through(each.port), each.driven)
            << each.port->get_name() << " on " << each.net->get_name();
}

TEST_F(NetTest, MergeMovesPortsWithTheirSide)
{
    Net kept("kept", 0);
    Net merged("merged", 1);
    Port* a = pins.create_pin(PortDirection::Input, "a");
    Port* b = pins.create_pin(PortDirection::Output, "b");
    merged.add_port(a, NetSide::Outside);
    merged.add_port(b, NetSide::Inside);
    kept.move_ports_to(&merged);
    EXPECT_TRUE(merged.get_ports().empty());
    EXPECT_EQ(kept.get_ports(), (std::vector<Port*>{a, b}));
    EXPECT_EQ(a->get_net(NetSide::Outside), &kept);
    EXPECT_EQ(b->get_net(NetSide::Inside), &kept);
    EXPECT_EQ(kept.width(), 1);
}

TEST_F(NetTest, DeletedNetReleasesItsPortsAndCallsBackOnce)
{
    auto net = std::make_unique<Net>("n", 1);
    Port* a = pins.create_pin(PortDirection::Input, "a");
    net->add_port(a, NetSide::Outside);
    int calls = 0;
    net->set_deletion_callback([&calls](Net*) { ++calls; });
    net.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->get_net(NetSide::Outside), nullptr);
}

TEST_F(NetTest, FactoryDeletesOnlyUnconnectedNets)
{
    NetFactory factory;
    Net* used = factory.create_net("used", 1);
    factory.create_net("unused", 1);
    used->add_port(pins.create_pin(PortDirection::Input, "a"), NetSide::Outside);
    factory.delete_unconnected_nets();
    EXPECT_EQ(factory.get_nets(), (std::vector<Net*>{used}));
}

TEST_F(NetTest, MoreThan255DriversEndTheRun)
{
    Net net("n", 1);
    for (int i = 0; i < 256; ++i) {
        Port* driver = pins.create_pin(PortDirection::Output, "d");
        net.add_port(driver, NetSide::Outside);
        driver->set_value(Value("z", 0), 0);
    }
    try {
        scope.simulator->run_until(0);
        FAIL() << "256 drivers were resolved";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "*** ERROR: Maximum size of a a network is reached. Max 255 ports per net.");
    }
}

TEST_F(NetTest, SharedInputReadsAndIsToldAsItsOwnRecordWouldBe)
{
    // Updates out of time order replace entries and insert them before the
    // latest; values that do not pack go to the net's side store. Every
    // read of the input and every change its part is told of must be those
    // of a history of its own that records what the net records.
    struct Case {
        int width;
        std::vector<const char*> values;
    };
    const std::vector<Case> cases = {
        {1, {"L", "H", "Z", "X", "U"}},
        {10, {"LLLLLHHHHH", "ZZZZZZZZZZ", "HZLZHZLZHZ", "UUUUUUUUUU", "HHHHHHHHHH", "HLHLHLHLHL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Net net("n", c.width);
        Port* driver = pins.create_port(c.width, PortDirection::Output, format_string("d%d", c.width));
        Port* reader = pins.create_port(c.width, PortDirection::Input, format_string("r%d", c.width));
        net.add_port(driver, NetSide::Outside);
        net.add_port(reader, NetSide::Outside);
        ValueHistory own(c.width);
        Transitions told;
        own.add_subscriber(&told);
        pins.transitions.clear();
        std::mt19937 random(static_cast<unsigned>(c.width));
        for (int step = 0; step < 300; ++step) {
            const int time = 100 + static_cast<int>(random() % 30);
            const char* text = step == 0 ? c.values[0] : c.values[random() % c.values.size()];
            driver->ValueHistory::record(Value(text, 0), time);
            net.update(time);
            own.record(net.value_at(time), time);
            ASSERT_EQ(net.check(), "") << step;
            ASSERT_EQ(reader->check(), "") << step;
        }
        EXPECT_TRUE(reader->follows_another());
        EXPECT_EQ(entries_of(*reader), entries_of(own));
        for (int time = 99; time <= 131; ++time) {
            EXPECT_EQ(reader->value_at(time), own.value_at(time)) << time;
            EXPECT_EQ(reader->last_change_time(time), own.last_change_time(time)) << time;
            EXPECT_EQ(reader->floats_at(time), own.floats_at(time)) << time;
        }
        EXPECT_EQ(reader->stable_between(110, 120), own.stable_between(110, 120));
        EXPECT_EQ(pins.transitions, told.seen);
    }
}

TEST_F(NetTest, SharedInputsKeepTheirRecordWhenTheSharingEnds)
{
    // Two inputs share the net's record, which holds a value kept in the
    // side store. However the sharing ends, each keeps the entries it had;
    // what the net records later reaches it only while it reads the net,
    // and what one of them records later never reaches the other.
    struct Ending {
        const char* name;
        std::function<void(std::unique_ptr<Net>&, Port* first, Port* second)> end_sharing;
        bool still_reads;
    };
    const std::vector<Ending> endings = {
        {"own records",
         [](std::unique_ptr<Net>&, Port* first, Port* second) {
             first->ValueHistory::record(Value("LLLLLLLLLL", 0), 300);
             second->resend_value(300);
         },
         true},
        {"net cleared", [](std::unique_ptr<Net>& net, Port*, Port*) { net->ValueHistory::clear(); }, true},
        {"net deleted", [](std::unique_ptr<Net>& net, Port*, Port*) { net.reset(); }, false},
        {"ports removed",
         [](std::unique_ptr<Net>& net, Port* first, Port* second) {
             net->remove_port(first);
             net->remove_port(second);
         },
         false},
        {"directions changed",
         [](std::unique_ptr<Net>&, Port* first, Port* second) {
             first->set_direction(PortDirection::Output);
             second->set_direction(PortDirection::Output);
         },
         false},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        auto net = std::make_unique<Net>("n", 10);
        Port* driver = pins.create_port(10, PortDirection::Output, "d");
        Port* first = pins.create_port(10, PortDirection::Input, "a");
        Port* second = pins.create_port(10, PortDirection::Input, "b");
        for (Port* port : {driver, first, second})
            net->add_port(port, NetSide::Outside);
        for (const auto& [time, text] : {std::pair{100, "HHHHHLLLLL"}, {110, "HZHZHZHZHZ"}, {120, "LLLLLHHHHH"}}) {
            driver->ValueHistory::record(Value(text, 0), time);
            net->update(time);
        }
        ASSERT_TRUE(first->follows_another());
        ASSERT_TRUE(second->follows_another());
        const std::vector<std::string> shared = entries_of(*net);
        ending.end_sharing(net, first, second);
        if (net) {
            driver->ValueHistory::record(Value("ZZZZZZZZZZ", 0), 400);
            net->update(400);
            EXPECT_EQ(net->check(), "");
        }
        first->ValueHistory::record(Value("HHHHHHHHHH", 0), 500);
        EXPECT_NE(second->value_at(500), Value("HHHHHHHHHH", 0));
        for (Port* port : {first, second}) {
            EXPECT_EQ(port->check(), "");
            const std::vector<std::string> kept = entries_of(*port);
            ASSERT_GE(kept.size(), shared.size()) << port->get_name();
            EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(shared.size())),
                      shared)
                << port->get_name();
            EXPECT_EQ(port->value_at(400) == Value("ZZZZZZZZZZ", 0), ending.still_reads) << port->get_name();
        }
    }
}

// The one driver of a wire or bus that takes its changes at once follows
// the net's record from the clear on. Its entries, its reads and what it
// tells must be those of the record it keeps where changes go in turn;
// where its own record would differ from the net's (a repeat of an earlier
// entry, a value the net resolves otherwise, a re-send) it goes on with a
// copy of its own.
TEST_F(NetTest, ALoneDriverFollowsItsNetAsItsOwnRecordWouldBe)
{
    // Drives the values of its script at each time: a wire's as levels or
    // as one-bit values, a bus's as packed words, as values, or as values
    // with their packed words where they pack; "r" re-sends.
    struct Driver : Pins {
        explicit Driver(int width)
            : out(create_port(width, PortDirection::Output, "out"))
        {
        }
        void evaluate(int time) override
        {
            for (const std::string& word : script.at(time)) {
                std::uint32_t packed = 0;
                const bool packs = out->width() > 1 && PackedLevels::pack(word.c_str(), out->width(), packed);
                if (word == "r")
                    out->resend_value(time);
                else if (by_value && with_word && packs)
                    out->set_value(Value(word, 0), {packed}, time);
                else if (by_value)
                    out->set_value(Value(word, 0), time);
                else if (packs)
                    out->set_packed({packed}, time);
                else
                    out->set_level(word[0], time);
                seen += out->get_value(time).to_string() + " ";
            }
        }
        bool drives_one_value_per_step() const override { return true; }
        Port* out;
        std::map<int, std::vector<std::string>> script;
        bool by_value = false;
        bool with_word = false;
        std::string seen;
    };
    struct Reader : Pins {
        bool reads_only_earlier_inputs() const override { return true; }
    };
    struct Case {
        const char* name;
        int width;
        std::map<int, std::vector<std::string>> script;
        bool still_follows;
        bool by_value = false;
        bool with_word = false;
    } cases[] = {
        {"changes", 1, {{1, {"u"}}, {2, {"L"}}, {4, {"H"}}, {9, {"L"}}}, true},
        {"changes as values", 1, {{1, {"L"}}, {2, {"H"}}, {3, {"L", "L"}}, {4, {"H"}}}, true, true},
        {"a repeat within the step", 1, {{1, {"L"}}, {2, {"H", "H"}}, {3, {"L"}}}, true},
        {"a repeat of an earlier entry", 1, {{1, {"L"}}, {2, {"H"}}, {3, {"H"}}, {5, {"L"}}}, false},
        {"a level the wire resolves otherwise", 1, {{1, {"L"}}, {2, {"h"}}, {3, {"L"}}, {4, {"Z"}}}, false},
        {"a re-send", 1, {{1, {"L"}}, {2, {"H"}}, {3, {"r"}}, {4, {"L"}}}, false},
        {"a bus's words", 4, {{1, {"uuuu"}}, {2, {"LHHL"}}, {4, {"uuuu"}}, {6, {"HHHH"}}, {9, {"LLLL"}}}, true},
        {"a bus's repeat of an earlier entry", 4, {{1, {"LLLL"}}, {2, {"HLHL"}}, {3, {"HLHL"}}, {5, {"LLLL"}}}, false},
        {"a bus's values with their words", 4, {{1, {"LLLL"}}, {2, {"HLHL"}}, {4, {"HHHH"}}}, true, true, true},
        {"a bus's value and word repeating an earlier entry", 4,
         {{1, {"LLLL"}}, {2, {"HLHL"}}, {3, {"HLHL"}}, {5, {"LLLL"}}}, false, true, true},
        {"a bus's repeat within the step", 4, {{1, {"LLLL"}}, {2, {"HLHL", "HLHL"}}, {3, {"LLLL"}}}, false},
        {"a word the bus resolves otherwise", 4, {{1, {"LLLL"}}, {2, {"hhhh"}}, {3, {"LLLL"}}}, false},
        {"an undefined word in capitals, which the bus resolves to u", 4,
         {{1, {"uuuu"}}, {2, {"LHHL"}}, {3, {"UUUU"}}, {4, {"LLLL"}}}, false},
        {"a wide bus's undefined words", 12,
         {{1, {"uuuuuuuuuuuu"}}, {2, {"LHHLLLLLHHHH"}}, {3, {"UUUUUUUUUUUU"}}, {4, {"LLLLLLLLLLLL"}}}, false},
        {"a bus's value recorded as text", 4, {{1, {"LLLL"}}, {2, {"LZHZ"}}, {3, {"LLLL"}}}, false, true},
        {"a bus's re-send", 4, {{1, {"LLLL"}}, {2, {"HLHL"}}, {3, {"r"}}, {4, {"LLLL"}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run {
            std::vector<std::string> driver, net, told, reader_told;
            std::string seen;
        };
        Run runs[2];
        for (const bool at_once : {false, true}) {
            EventSimulator::set_at_once_net_updates(at_once);
            Transitions told;
            Net net("n", c.width);
            Driver driver(c.width);
            Reader reader;
            Port* in = reader.create_port(c.width, PortDirection::Input, "in");
            driver.script = c.script;
            driver.by_value = c.by_value;
            driver.with_word = c.with_word;
            net.add_port(driver.out, NetSide::Outside);
            net.add_port(in, NetSide::Outside);
            driver.out->add_subscriber(&told);
            net.clear_history();
            ASSERT_TRUE(driver.out->follows_another());
            for (const auto& [time, words] : c.script)
                scope.simulator->schedule_evaluation(time, &driver, nullptr);
            for (const auto& [time, words] : c.script) {
                run_until(time, {&net});
                ASSERT_EQ(driver.out->check(), "") << time;
            }
            run_until(20, {&net});
            EventSimulator::set_at_once_net_updates(true);
            EXPECT_EQ(driver.out->follows_another(), at_once && c.still_follows) << at_once;
            runs[at_once] = {entries_of(*driver.out), entries_of(net), told.seen, reader.transitions, driver.seen};
            // Once the net's ports change it may record what its driver
            // does not: the driver keeps what it has.
            Port* other = pins.create_port(c.width, PortDirection::Input, "other");
            net.add_port(other, NetSide::Outside);
            EXPECT_FALSE(driver.out->follows_another());
            EXPECT_EQ(entries_of(*driver.out), runs[at_once].driver);
            EXPECT_EQ(driver.out->check(), "");
            net.remove_port(other);
            scope.simulator->reset(0);
        }
        EXPECT_EQ(runs[1].driver, runs[0].driver);
        EXPECT_EQ(runs[1].net, runs[0].net);
        EXPECT_EQ(runs[1].told, runs[0].told);
        EXPECT_EQ(runs[1].reader_told, runs[0].reader_told);
        EXPECT_EQ(runs[1].seen, runs[0].seen);
    }
}
