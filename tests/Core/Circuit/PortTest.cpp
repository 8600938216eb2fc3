/*
 * Checks what a port reads, records and drives, depending on its direction, the side of the net it
 * joins, pin specs and the ztr rule. Reading tests put values straight into nets, while tests of
 * driven nets open a SimulatorScope and run the simulator, which carries out the posted net
 * updates. The later tests hold the short ways of reading and recording levels against the plain
 * ones, with twin ports or the port's ordinary reading as the reference. Helpers at the top turn
 * changes and entries into text, so that two histories can be compared as strings.
 */
#include "Circuit/Port.h"

#include "Circuit/PortFactory.h"
#include "Kernel/PackedLevels.h"
#include "Support/KernelParts.h"
#include "Core/ValuePrint.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A net holding one recorded value, as an update would leave it.
std::unique_ptr<Net> net_reading(const char* text, int width)
{
    auto net = std::make_unique<Net>("n", width);
    // The qualified call goes to the base class's record, so the value lands in the net's history
    // at time 0 without passing through an override in Net.
    net->ValueHistory::record(Value(text, 0), 0);
    return net;
}

// Readers of every kind of the same four recorded entries: inputs on a
// wire (one with ztr off), on a wire with pin specs (one beside the spec),
// an input with a record of its own, and an output reading its net inside.
struct ReadersOfFourEntries {
    using Entries = std::array<std::pair<int, const char*>, 4>;
    ReadersOfFourEntries(int width, const Entries& entries)
        : plain_net("plain", width), specced_net("specced", width), inside_net("inside", width),
          on_net(width, PortDirection::Input, "on_net"), no_ztr(width, PortDirection::Input, "no_ztr"),
          specced(width, PortDirection::Input, "specced"), beside_spec(width, PortDirection::Input, "beside_spec"),
          own_input(width, PortDirection::Input, "own_input"),
          read_inside(width, PortDirection::Output, "read_inside")
    {
        for (ValueHistory* history : {static_cast<ValueHistory*>(&plain_net), static_cast<ValueHistory*>(&specced_net),
                                      static_cast<ValueHistory*>(&inside_net), static_cast<ValueHistory*>(&own_input)})
            fill(*history, entries);
        no_ztr.ztr_off();
        plain_net.add_port(&on_net, NetSide::Outside);
        plain_net.add_port(&no_ztr, NetSide::Outside);
        // For width 4 the spec is 3:0, which puts each bit where it would be anyway. It still
        // counts as a pin spec, and the tests below expect the short reads to refuse it.
        specced_net.add_port_with_pinspec(&specced, PinSpec(std::to_string(width - 1) + ":0"), NetSide::Outside);
        specced_net.add_port(&beside_spec, NetSide::Outside);
        inside_net.add_port(&read_inside, NetSide::Inside);
    }
    static void fill(ValueHistory& history, const Entries& entries)
    {
        for (const auto& [time, text] : entries)
            history.record(Value(text, 0), time);
    }

    // Members are destroyed in reverse order, so the ports go first and leave nets that still
    // exist.
    Net plain_net;
    Net specced_net;
    Net inside_net;
    Port on_net;
    Port no_ztr;
    Port specced;
    Port beside_spec;
    Port own_input;
    Port read_inside;
};

// Writes down every change its inputs report, by input name.
class ChangeLog : public Holder {
public:
    ChangeLog() : Holder("log") {}
    // A change is written as old>new@time, for example u>H@5.
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override
    {
        changes[port->get_name()].push_back(old_value.to_string() + ">" + new_value.to_string() + "@"
                                            + std::to_string(time));
    }

    // Looking up a name with no changes gives an empty list, so two silent inputs compare as
    // equal.
    std::map<std::string, std::vector<std::string>> changes;
};

// Writes down every change of the history it subscribes to.
class Changes : public ValueChangeSubscriber {
public:
    // The history is not written down, so changes of two histories need an object each to be told
    // apart.
    void value_changed(ValueHistory*, const ValueChange& change) override
    {
        seen.push_back(change.old_value().to_string() + ">" + change.new_value().to_string() + "@"
                       + std::to_string(change.time));
    }

    std::vector<std::string> seen;
};

// Each entry becomes time:value followed by a space, the last one included, so an expected text
// has to end in a space too.
std::string entries(const ValueHistory& history)
{
    std::string text;
    for (std::size_t i = 0; i < history.size(); ++i)
        text += std::to_string(history.time_of_entry(i)) + ":" + history.value_of_entry(i).to_string() + " ";
    return text;
}

}

// The rule works on the reading, not on the record: the net holds zH throughout, and the same read
// at 5 gives UH with ztr on and zH with it off. The H beside the z is untouched.
TEST(PortTest, ZtrRuleTurnsZFromANetIntoU)
{
    Port input(2, PortDirection::Input, "in");
    EXPECT_TRUE(input.get_ztr());
    auto net = net_reading("zH", 2);
    net->add_port(&input, NetSide::Outside);
    EXPECT_EQ(input.get_value(5).to_string(), "UH");
    input.ztr_off();
    EXPECT_EQ(input.get_value(5).to_string(), "zH");
}

// An output reads the net inside its circuit, so the recorded z shows as U until the option lets
// it through.
TEST(PortTest, CircuitOutputPassesZOutwardOnlyWithZtrOff)
{
    Port output(1, PortDirection::Output, "q");
    auto inside = net_reading("z", 1);
    inside->add_port(&output, NetSide::Inside);
    EXPECT_EQ(output.get_value(1).to_string(), "U");
    output.apply_options(ParaMap("(ztr=off)"));
    EXPECT_EQ(output.get_value(1).to_string(), "z");
}

// An entry holds from its own time on: at 9 nothing is recorded yet and the port reads u, at 10
// the H is there.
TEST(PortTest, UnconnectedInputReadsItsOwnHistory)
{
    Port input(1, PortDirection::Input, "a");
    input.set_value(Value("H", 0), 10);
    EXPECT_EQ(input.get_value(9), "u");
    EXPECT_EQ(input.get_value(10), "H");
}

TEST(PortTest, InoutReadings)
{
    Port both(1, PortDirection::Inout, "io");
    auto inside = net_reading("H", 1);
    auto outside = net_reading("L", 1);
    inside->add_port(&both, NetSide::Inside);
    outside->add_port(&both, NetSide::Outside);
    EXPECT_EQ(both.get_value(1), "u") << "inside and outside disagree";

    Port own(1, PortDirection::Inout, "own");
    auto net = net_reading("L", 1);
    net->add_port(&own, NetSide::Inside);
    EXPECT_EQ(own.get_value(1), "L");
    // Until here the port had no value of its own and read the net's L. Its own value now comes
    // first, and the z stays z although ztr was not switched off.
    own.set_value(Value("z", 0), 0);
    EXPECT_EQ(own.get_value(1).to_string(), "z") << "its own drive, without the ztr rule";
}

TEST(PortTest, ApplyOptions)
{
    struct Case {
        const char* options;
        PortDirection direction;
        // The expected message, or null where the options must be accepted.
        const char* error;
    } cases[] = {
        {"(ztr=off)", PortDirection::Output, nullptr},
        {"(ztr=on)", PortDirection::Output, nullptr},
        {"(ztr=off)", PortDirection::Input, "Invalid Port ztr usage: the ztr can only be used in Outputs."},
        {"(ztr=off)", PortDirection::Inout, "Invalid Port ztr usage: the ztr can only be used in Outputs."},
        {"(ztr=maybe)", PortDirection::Output, "Invalid Port option: 'ztr' only takes 'on' or 'off' as values."},
        {"(zztop=on)", PortDirection::Output, "Invalid Port option: 'zztop'."},
    };
    for (const Case& c : cases) {
        Port port(1, c.direction, "p");
        // A port starts with ztr on, so it is switched off first; otherwise ztr=on would change
        // nothing that the check below could see.
        port.ztr_off();
        try {
            port.apply_options(ParaMap(c.options));
            EXPECT_EQ(c.error, nullptr) << c.options;
            EXPECT_EQ(port.get_ztr(), std::string(c.options) == "(ztr=on)") << c.options;
        } catch (const Error& error) {
            // Ends the test on an unexpected error, before a null message would be compared with
            // the text.
            ASSERT_NE(c.error, nullptr) << c.options << ": " << error.message;
            EXPECT_EQ(error.message, c.error) << c.options;
        }
    }
}

// Direction and side decide together: an input drives the net inside its circuit, an output the
// net outside. The answer is for one net, so the input says no for outer, which it has not joined.
TEST(PortTest, WhatAPortDrives)
{
    Net inner("inner", 1);
    Net outer("outer", 1);
    Port input(1, PortDirection::Input, "i");
    Port output(1, PortDirection::Output, "o");
    Port inout(1, PortDirection::Inout, "io");
    inner.add_port(&input, NetSide::Inside);
    outer.add_port(&output, NetSide::Outside);
    inner.add_port(&inout, NetSide::Inside);
    EXPECT_TRUE(input.drives(&inner)) << "a circuit's input feeds its inner net";
    EXPECT_FALSE(input.drives(&outer));
    EXPECT_TRUE(output.drives(&outer));
    EXPECT_FALSE(inout.drives(&inner)) << "an inout drives once it has a value of its own";
    // Setting a value on a port that is on a net needs a simulator to post the net's update to,
    // hence the scope before the call.
    SimulatorScope scope;
    inout.set_value(Value("H", 0), 0);
    EXPECT_TRUE(inout.drives(&inner));
    // The H set above is still recorded; joining the second net is what ends the driving.
    outer.add_port(&inout, NetSide::Outside);
    EXPECT_FALSE(inout.drives(&inner)) << "joined on both sides it only ties the nets";
}

// The inout ties inner and outer into one cluster, so what the output drives on outer reaches
// inner as well.
TEST(PortTest, DrivingPostsTheNetUpdate)
{
    SimulatorScope scope;
    Net outer("outer", 1);
    Net inner("inner", 1);
    Port output(1, PortDirection::Output, "o");
    Port both(1, PortDirection::Inout, "io");
    outer.add_port(&output, NetSide::Outside);
    inner.add_port(&both, NetSide::Inside);
    outer.add_port(&both, NetSide::Outside);
    // Earlier in time, but it drives nothing because the port is joined on both sides. If it did,
    // the nets would have an entry at 4.
    both.set_value(Value("H", 0), 4);
    output.set_value(Value("L", 0), 5);
    // Two levels do not fit a port of width 1, and the refused value leaves no entry at 6 in the
    // nets.
    EXPECT_THROW(output.set_value(Value("LL", 0), 6), Error);
    scope.simulator->run_until(10);
    // Only the output's drive at 5 updated the cluster of both nets.
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(outer.time_of_entry(0), 5);
    EXPECT_EQ(inner.time_of_entry(0), 5);
    EXPECT_EQ(inner.value_at(5), "L");
}

// With no SimulatorScope open the net's update cannot be posted. The port reports that and carries
// on, and its own record still takes the H.
TEST(PortTest, DrivingANetWithoutSimulatorOnlyRecords)
{
    Net net("n", 1);
    Port output(1, PortDirection::Output, "o");
    net.add_port(&output, NetSide::Outside);
    CapturedDiagnostics diagnostics;
    output.set_value(Value("H", 0), 3);
    EXPECT_EQ(diagnostics.text(),
              "*** ERROR: port 'o' set without simulator. Can't set external net.\n");
    EXPECT_EQ(output.value_at(3), "H");
}

// The nets and the holder are given plain pointers, so the port's destructor has to take it out of
// their lists; an entry left behind would point at freed memory.
TEST(PortTest, DestroyedPortLeavesItsNetsAndPortLists)
{
    Net inner("inner", 1);
    Net outer("outer", 1);
    Holder chip("chip");
    auto port = std::make_unique<Port>(1, PortDirection::Inout, "io");
    inner.add_port(port.get(), NetSide::Inside);
    outer.add_port(port.get(), NetSide::Outside);
    chip.add_renamed_port(port.get(), "pin1");
    EXPECT_EQ(port->get_name(), "pin1");
    port.reset();
    EXPECT_TRUE(inner.get_ports().empty());
    EXPECT_TRUE(outer.get_ports().empty());
    EXPECT_TRUE(chip.get_ports().empty());
}

// The copy takes over the kind, name, comment and ztr setting and gets an id of its own. The
// recorded H and the string x stay behind.
TEST(PortTest, FactoryCopiesPortsWithoutNetsOrHistory)
{
    PortFactory factory;
    Port* pin = factory.create_pin(PortDirection::Output, "q");
    pin->set_comment_text("the output");
    pin->ztr_off();
    pin->set_string("x", "1");
    pin->set_value(Value("H", 0), 0);
    Port* copy = factory.copy_port(*pin);
    // The cast tells whether the derived type was kept: a copied Pin is a Pin again, and the copy
    // of the 8-bit port below must not become one.
    EXPECT_NE(dynamic_cast<Pin*>(copy), nullptr);
    EXPECT_EQ(copy->get_name(), "q");
    EXPECT_NE(copy->id(), pin->id());
    EXPECT_EQ(copy->comment_text(), "the output");
    EXPECT_FALSE(copy->get_ztr());
    EXPECT_EQ(copy->size(), 0u);
    EXPECT_FALSE(copy->has_string("x"));
    Port* bus = factory.copy_port(*factory.create_port(8, PortDirection::Inout, "d"));
    EXPECT_EQ(dynamic_cast<Pin*>(bus), nullptr);
    EXPECT_EQ(bus->width(), 8);
    EXPECT_EQ(bus->get_direction(), PortDirection::Inout);
}

TEST(PortTest, WidthBeyondAValueIsRefused)
{
    EXPECT_THROW(Port(256, PortDirection::Input, "p"), Error);
    EXPECT_THROW(Port(-1, PortDirection::Input, "p"), Error);
}

// A single level must equal the first character of the full reading, however the port comes by it:
// from a net with ztr on or off, through a pin spec, from its own record, or from two nets that
// disagree.
TEST(PortTest, OneBitLevelIsTheValueItReads)
{
    Port plain(1, PortDirection::Input, "plain");
    auto floating = net_reading("z", 1);
    floating->add_port(&plain, NetSide::Outside);
    Port no_ztr(1, PortDirection::Output, "no_ztr");
    no_ztr.ztr_off();
    auto inside = net_reading("z", 1);
    inside->add_port(&no_ztr, NetSide::Inside);
    Port narrowed(1, PortDirection::Input, "narrowed");
    auto bus = net_reading("LLLLHLLL", 8);
    // Narrows eight net bits to one, so the level has to be taken through the spec and not as the
    // first character of the net's value.
    bus->add_port_with_pinspec(&narrowed, PinSpec("3:3"), NetSide::Outside);
    Port own(1, PortDirection::Input, "own");
    own.set_value(Value("h", 0), 10);
    own.set_value(Value("?", 0), 20);
    Port both(1, PortDirection::Inout, "both");
    auto in_net = net_reading("H", 1);
    auto out_net = net_reading("L", 1);
    in_net->add_port(&both, NetSide::Inside);
    out_net->add_port(&both, NetSide::Outside);
    // The nets have their entries at 0, so -1 reads before them. 10, 15 and 20 lie on and between
    // the entries of own, and 30 lies after its last.
    for (const Port* port : {&plain, &no_ztr, &narrowed, &own, &both})
        for (int time : {-1, 0, 10, 15, 20, 30})
            EXPECT_EQ(port->get_level(time), port->get_value(time).c_str()[0])
                << port->get_name() << " at " << time;
}

TEST(PortTest, LevelFromTheCopiesIsTheLevelItReads)
{
    // Four entries on a wire, read before the first, on each and between
    // them: only an input on a wire without pin specs answers, from the
    // latest two entries alone, and never with z, which ztr may turn.
    const ReadersOfFourEntries r(1, {{{10, "H"}, {20, "z"}, {30, "L"}, {40, "z"}}});
    const struct {
        const Port* port;
        bool answers; // where the entry in force is a copy and not z
    } cases[] = {{&r.on_net, true},       {&r.no_ztr, true},      {&r.specced, false},
                 {&r.beside_spec, false}, {&r.own_input, false}, {&r.read_inside, false}};
    for (const auto& c : cases)
        for (int time : {5, 10, 15, 20, 25, 30, 35, 40, 50}) {
            char level = '?';
            const bool answered = c.port->level_in_copies(time, level);
            // The latest two entries are those at 30 and 40, and the one at 40 is z. That leaves
            // 30 and 35, where the answer is L; 20 and 25 fall on an older entry, 40 and 50 on the
            // z.
            EXPECT_EQ(answered, !plain_kernel && c.answers && time >= 30 && time < 40)
                << c.port->get_name() << " at " << time;
            if (!answered)
                continue;
            EXPECT_EQ(level, c.port->get_level(time)) << c.port->get_name() << " at " << time;
        }
}

TEST(PortTest, PackedReadIsTheValueItReadsAsItIs)
{
    // Four entries, read before the first, on each, and between them: the
    // latest two are read from their copies, the others the full way. A
    // packed read must be the value the port reads, and must be refused
    // where the port narrows it or turns a level other than L and H by ztr.
    const ReadersOfFourEntries::Entries entries = {{{10, "LLHH"}, {20, "HZLH"}, {30, "ZZZZ"}, {40, "HLHL"}}};
    ReadersOfFourEntries r(4, entries);
    // Reads two of the net's four bits, so the net's record as it stands is not this port's value.
    Port narrowed(2, PortDirection::Input, "narrowed");
    r.specced_net.add_port_with_pinspec(&narrowed, PinSpec("1:0"), NetSide::Outside);
    // On no net, so it reads its own record, where ztr does not apply and a Z stays.
    Port own_output(4, PortDirection::Output, "own_output");
    ReadersOfFourEntries::fill(own_output, entries);
    Port both(4, PortDirection::Inout, "both");
    struct Case {
        const Port* port;
        bool as_is; // reads a record as it is
        bool ztr; // a level other than L and H read is turned
    } const cases[] = {{&r.on_net, true, true},      {&r.no_ztr, true, false},       {&r.specced, false, false},
                       {&r.beside_spec, true, true}, {&narrowed, false, false},      {&r.own_input, true, false},
                       {&own_output, true, false},   {&r.read_inside, false, false}, {&both, false, false}};
    for (const Case& c : cases)
        for (int time : {5, 10, 15, 20, 25, 30, 35, 40, 50}) {
            const std::string value = c.port->get_value(time).to_string();
            const bool in_force = time >= 10;
            // Judged on what the port reads. At 20 the record is HZLH, so on_net must refuse while
            // no_ztr, which turns nothing, packs it. At 10 both pack LLHH, although that entry is
            // older than the latest two.
            const bool binary = value.find_first_not_of("LH") == std::string::npos;
            std::uint32_t payload = 0;
            const bool packed = c.port->get_packed(time, payload);
            // The plain kernel keeps every value as text.
            EXPECT_EQ(packed, !plain_kernel && c.as_is && in_force && (!c.ztr || binary))
                << c.port->get_name() << " at " << time;
            if (!packed)
                continue;
            // The string gets its full length first, because unpack writes the characters straight
            // into its buffer.
            std::string text(static_cast<std::size_t>(c.port->width()), ' ');
            PackedLevels::unpack(payload, c.port->width(), text.data());
            EXPECT_EQ(text, value) << c.port->get_name() << " at " << time;
        }
}

TEST(PortTest, LevelRecordsAsItsOneBitValue)
{
    // The same records, once as levels and once as values, into twin
    // ports: the histories and the changes each reports must agree. Inputs
    // tell their part; outputs on no net (whose levels take a way of their
    // own) tell a subscriber added after the fourth record.
    struct Record {
        char level;
        int time;
        // Chooses the calls that skip a repeat; what they return is compared between the twins as
        // well.
        bool unless_repeat;
    } const records[] = {{'H', 5, false}, {'H', 5, true},  {'h', 7, true},  {'L', 3, false},
                         {'?', 9, false}, {'?', 9, true},  {'L', 9, false}, {'L', 9, false},
                         {'u', 12, true}, {'u', 14, false}, {'H', 15, false}, {'H', 15, false}};
    for (PortDirection direction : {PortDirection::Input, PortDirection::Output}) {
        ChangeLog log;
        // The log creates both ports, so changes on the inputs are reported to it under their
        // names.
        Port* by_level = log.create_port(1, direction, "by_level");
        Port* by_value = log.create_port(1, direction, "by_value");
        Changes level_changes;
        Changes value_changes;
        int recorded = 0;
        for (const Record& r : records) {
            // For inputs the && stops before the count. For outputs the count is 4 when the fifth
            // record is about to be made, so the subscribers hear the last eight of the twelve
            // records.
            if (direction == PortDirection::Output && recorded++ == 4) {
                by_level->add_subscriber(&level_changes);
                by_value->add_subscriber(&value_changes);
            }
            const Value value(std::string(1, r.level), 0);
            if (r.unless_repeat)
                EXPECT_EQ(by_level->record_level_unless_repeat(r.level, r.time),
                          by_value->record_unless_repeat(value, r.time))
                    << r.level << " at " << r.time;
            else {
                by_level->set_level(r.level, r.time);
                by_value->set_value(value, r.time);
            }
        }
        // Ends the test on unequal sizes, since the loop below reads both histories by the same
        // index.
        ASSERT_EQ(by_level->size(), by_value->size());
        for (std::size_t i = 0; i < by_level->size(); ++i) {
            EXPECT_EQ(by_level->time_of_entry(i), by_value->time_of_entry(i)) << "entry " << i;
            EXPECT_EQ(by_level->value_of_entry(i).to_string(), by_value->value_of_entry(i).to_string())
                << "entry " << i;
        }
        if (direction == PortDirection::Input) {
            EXPECT_EQ(log.changes["by_level"], log.changes["by_value"]);
            EXPECT_EQ(log.changes["by_level"].size(), 6u);
        } else {
            EXPECT_EQ(level_changes.seen, value_changes.seen);
            // Of the eight records heard, ? and L at 9, u at 12 and H at 15 bring a new level; the
            // other four repeat the one before them.
            EXPECT_EQ(level_changes.seen.size(), 4u) << ::testing::PrintToString(level_changes.seen);
        }
    }
}

TEST(PortTest, AlternatingLevelsRecordAndPostAsEachLevelSetAlone)
{
    // Twin outputs, one laying the levels out at once and one setting each
    // alone, each driving a net that an input reads: their records, their
    // nets' records and every change told must agree, whatever the output
    // held before.
    struct Case {
        const char* before; // levels set at 0 and 20, '-' for none
        char first;
        char second;
        int time;
        // The gap runs from a first level to the second level after it, the period from one first
        // level to the next. With time 5, gap 3 and period 7, six levels fall at 5, 8, 12, 15, 19
        // and 22.
        int gap;
        int period;
        // Counts levels, not periods: 41 levels from 0 with period 1000 end with the first level
        // at 20000.
        std::int64_t count;
        bool subscribed; // the output tells a subscriber of its own
    } const cases[] = {
        // A clock from 0: its first rise replaces the low at 0.
        {"L-", 'H', 'L', 0, 500, 1000, 41, false},
        {"L-", 'H', 'L', 100, 1, 2, 9, false},
        {"--", 'L', 'H', 5, 3, 7, 6, false},
        // The first level repeats the latest entry, or lands before it.
        {"H-", 'H', 'L', 10, 5, 10, 5, false},
        {"LL", 'H', 'L', 10, 5, 10, 5, false},
        {"L-", 'H', 'h', 10, 5, 10, 6, false},
        {"L-", 'H', 'H', 10, 5, 10, 4, false},
        {"L-", 'H', 'L', 10, 5, 10, 1, false},
        {"L-", 'H', 'L', 10, 5, 10, 0, false},
        {"L-", 'H', 'L', 10, 5, 10, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.first + c.second + " from " + std::to_string(c.time) + " x"
                     + std::to_string(c.count) + (c.subscribed ? " subscribed" : ""));
        SimulatorScope scope;
        ChangeLog log;
        Net net_at_once("at_once", 1);
        Net net_alone("alone", 1);
        Port at_once(1, PortDirection::Output, "o");
        Port alone(1, PortDirection::Output, "o");
        net_at_once.add_port(&at_once, NetSide::Outside);
        net_alone.add_port(&alone, NetSide::Outside);
        net_at_once.add_port(log.create_port(1, PortDirection::Input, "at_once"), NetSide::Outside);
        net_alone.add_port(log.create_port(1, PortDirection::Input, "alone"), NetSide::Outside);
        Changes told_at_once;
        Changes told_alone;
        if (c.subscribed) {
            at_once.add_subscriber(&told_at_once);
            alone.add_subscriber(&told_alone);
        }
        // The first character is set at 0 and the second at 20, so "LL" with a start at 10 puts
        // the new levels before a time that was already set.
        for (int i : {0, 1})
            if (c.before[i] != '-') {
                at_once.set_level(c.before[i], 20 * i);
                alone.set_level(c.before[i], 20 * i);
            }
        at_once.set_alternating_levels(c.first, c.second, c.time, c.gap, c.period, c.count);
        // The reference: level i falls i / 2 whole periods after the start, plus the gap for odd
        // i. The division drops its remainder before the multiplication, so for i = 3 with period
        // 1000 and gap 500 from 0 the time is 1000 + 500 = 1500.
        for (std::int64_t i = 0; i < c.count; ++i)
            alone.set_level(i % 2 == 0 ? c.first : c.second,
                            static_cast<int>(c.time + i / 2 * c.period + (i % 2 == 0 ? 0 : c.gap)));
        // Runs past the last level of the cases, at 20000, so that the nets have taken in all the
        // drives before they are compared.
        scope.simulator->run_until(100000);
        EXPECT_EQ(entries(at_once), entries(alone));
        EXPECT_EQ(entries(net_at_once), entries(net_alone));
        EXPECT_EQ(log.changes["at_once"], log.changes["alone"]);
        EXPECT_EQ(told_at_once.seen, told_alone.seen);
        // Every time reads alike, before and after records that change the
        // laid-out entries in place: one among them, then the latest.
        const auto reads = [&](const Port& port) {
            std::string levels;
            // Starts before time 0 and goes on past the last level; in the first case that is up
            // to 21000.
            for (int t = -1; t <= c.time + (c.count / 2 + 1) * c.period; ++t)
                levels += port.level_at(t);
            return levels;
        };
        const auto change = [&](int time) {
            // X is none of the levels used in the cases, so the reads show where the change landed
            // and how far it holds.
            for (Port* port : {&at_once, &alone})
                port->ValueHistory::record(Value("X", 0), time);
        };
        // Taken before the steps run, as they change the histories. The size is tested first
        // because size() - 1 would wrap round on an empty history.
        const int last = alone.size() > 0 ? alone.time_of_entry(alone.size() - 1) : 0;
        // The steps add up: the ports are read untouched, then with an X among the entries, then
        // with a second X at the last one. In the first case 41 / 4 is 10, so the first X goes to
        // 10000, where an H lies.
        for (const auto& step : std::initializer_list<std::function<void()>>{
                 [] {}, [&] { change(c.time + c.count / 4 * c.period); }, [&] { change(last); }}) {
            step();
            EXPECT_EQ(reads(at_once), reads(alone));
            // Two histories could read alike with one of them out of order inside, so check() must
            // also come back empty.
            EXPECT_EQ(at_once.check(), "");
        }
    }
    // The clock of the first case, as its net records it.
    SimulatorScope scope;
    Net net("n", 1);
    Port clock(1, PortDirection::Output, "clock");
    net.add_port(&clock, NetSide::Outside);
    // This low and the clock's first rise share time 0, and the net ends up with a single entry
    // there, the H. The other four levels follow 500 apart.
    clock.set_level('L', 0);
    clock.set_alternating_levels('H', 'L', 0, 500, 1000, 5);
    scope.simulator->run_until(100000);
    EXPECT_EQ(entries(net), "0:H 500:L 1000:H 1500:L 2000:H ");
}
