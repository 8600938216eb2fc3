/*
 * Runs whole test sequences through CircuitVerifier and checks what it reports, refuses and puts
 * back. Constructing a verifier resolves the names in the sequence and sets the first inputs, and
 * throws if that fails; run then applies the options lines, starts the parts, simulates, compares
 * and restores the parameters. RecordingVerifier collects the mismatches, and Stopper ends or
 * breaks a run on the way. All tests go through the one EventSimulator instance, which is why they
 * check that a verifier which failed has taken its circuit out of it.
 */
#include "Verification/CircuitVerifier.h"

#include "Core/Verification/VerificationFixture.h"
#include "Kernel/ValueChangeSubscriber.h"
#include "Support/KernelParts.h"
#include "Support/ShortQuote.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One reported difference. The defaulted comparison covers all four fields, so a list of these can
// be compared whole, order included.
struct Mismatch {
    int time;
    std::string name;
    std::string expected;
    std::string actual;
    bool operator==(const Mismatch&) const = default;
};

// GoogleTest finds this through the namespace of Mismatch and uses it to print a failed
// comparison, so it has to stay in the same namespace.
std::ostream& operator<<(std::ostream& out, const Mismatch& m)
{
    return out << m.time << " " << m.name << " expected " << m.expected << " got " << m.actual;
}

// Keeps every reported mismatch, as the GUI's issue list does.
class RecordingVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;
    std::vector<Mismatch> mismatches;

protected:
    // Stores texts, so that the record does not depend on the Values once the call has returned.
    void report_mismatch(int time, const TestVectorField& output, const Value& expected, const Value& actual) override
    {
        mismatches.push_back({time, output.text, expected.to_string(), actual.to_string()});
    }
};

// Asks the run to stop, as the desktop program's Stop button does, when its
// own evaluation comes at its "at" time; with "fails" it throws there, as a
// part does that meets what it cannot simulate.
class Stopper : public Component {
public:
    // Static, so that a test can give the simulator its address without getting hold of the part
    // itself.
    static inline std::atomic<std::uint8_t> stop{0};
    Stopper(const std::string& name, const ParaMap& parameters) : Component("Stopper", name, parameters)
    {
        apply_parameters();
    }
    std::vector<std::string> parameter_names() const override { return {"at", "fails"}; }
    // For "fails" the key alone counts: its value is not read, so fails=0 would make the part fail
    // as well.
    void apply_parameters() override
    {
        get_parameters().get_int("at", _at);
        _fails = get_parameters().has("fails");
    }
    // The one evaluation is scheduled with the value _at has now, so an override must be applied
    // before the parts start.
    void start(int) override { schedule_evaluation(_at, this, nullptr); }
    void evaluate(int time) override
    {
        if (_fails)
            throw Error("The stopper broke at %d ns.", time);
        stop.store(1);
    }

private:
    int _at = 0;
    bool _fails = false;
};

// Lets a circuit create a Stopper by its type name. Without parameters of its own the part acts at
// 30.
const ComponentTypeEntry stopper_type_entry{
    [] { return std::string("Stopper"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new Stopper(name, parameters); },
    [] { return ParaMap("(at=30)"); }, [] { return std::string(); }};

class CircuitVerifierTest : public VerificationFixture {
protected:
    // Reads the parameter as the part holds it at this moment, which shows whether an override has
    // been undone. The part must exist, since the pointer is not tested.
    std::string parameter(const char* part, const char* key)
    {
        return root.find_component(part)->get_parameters().at(key);
    }
};

TEST_F(CircuitVerifierTest, APassingSequenceReportsNothing)
{
    // The cells of a row are the time, the input, the delay to the check and the expected outputs,
    // so the rows are checked at 10, 30 and 110. In the last one H on the four-bit input reads as
    // 1, and X accepts whatever the net holds.
    auto tv = sequence("time a ==(dT)=> y %ny q\n"
                       "0 5 10 5 5 L\n"
                       "20 F 10 F F L\n"
                       "100 H 10 1 X H\n");
    RecordingVerifier verifier(&root, tv.get(), true, 111);
    EXPECT_TRUE(verifier.run());
    EXPECT_EQ(verifier.mismatch_count(), 0);
    EXPECT_TRUE(verifier.mismatches.empty());
}

TEST_F(CircuitVerifierTest, EveryMismatchIsReportedAtItsCheckTime)
{
    // Expected texts: a wrong value, a text shorter than the output (never
    // a match), a longer one compared on its last levels, a lone x.
    auto tv = sequence("time a ==(dT)=> y q\n"
                       "0 5 10 6 H\n"
                       "20 F 10 HL x\n"
                       "40 3 10 HLLHH L\n");
    RecordingVerifier verifier(&root, tv.get(), true, 51);
    EXPECT_FALSE(verifier.run());
    // Ordered by check time, then by column. Nothing is reported at 50, where HLLHH is cut to
    // LLHH, which is the 3 just driven, and the lone x lets q pass at 30.
    const std::vector<Mismatch> expected = {
        {10, "y", "LHHL", "LHLH"},
        {10, "q", "H", "L"},
        {30, "y", "HL", "HHHH"},
    };
    EXPECT_EQ(verifier.mismatches, expected);
    EXPECT_EQ(verifier.mismatch_count(), 3);
}

TEST_F(CircuitVerifierTest, EachVectorIsComparedWithItsOwnCells)
{
    // The second vector checks before the first; each still uses its own
    // expected cells.
    auto tv = sequence("time a ==(dT)=> y\n"
                       "0 5 50 9\n"
                       "30 9 5 9\n");
    // The checks fall at 50 and 35. By 50 the input has been 9 since time 30, so 9 is right for
    // the first vector too, although it drove 5 itself. The check at 50 lies on the end time and
    // is still made.
    RecordingVerifier verifier(&root, tv.get(), true, 50);
    EXPECT_TRUE(verifier.run()) << ::testing::PrintToString(verifier.mismatches);
}

TEST_F(CircuitVerifierTest, TwoColumnsOfOneOutputKeepTheirOwnCells)
{
    auto tv = sequence("time a ==(dT)=> y y\n"
                       "0 9 10 9 5\n");
    RecordingVerifier verifier(&root, tv.get(), true, 10);
    EXPECT_FALSE(verifier.run());
    // The first column agrees with y, so one entry is expected, carrying the second column's 5.
    EXPECT_EQ(verifier.mismatches, (std::vector<Mismatch>{{10, "y", "LHLH", "HLLH"}}));
}

TEST_F(CircuitVerifierTest, WithoutOutputChecksARunOnlySimulates)
{
    auto tv = sequence("time a ==(dT)=> y\n0 5 10 6\n");
    RecordingVerifier verifier(&root, tv.get(), false, 11);
    EXPECT_TRUE(verifier.run());
    EXPECT_EQ(verifier.mismatch_count(), 0);
    // The cell expects 6 and y holds 5. That no mismatch is counted comes from the flag, and the
    // value read here proves that the run did simulate.
    EXPECT_EQ(root.find_port_by_path("y")->get_value(10).to_string(), "LHLH");
}

TEST_F(CircuitVerifierTest, OverridesActInTheirRunAndAreRestoredAfterIt)
{
    // U at time 4 holds only with the delay of 5, since the usual 2 would have let the input
    // through. H on q at 35 holds only if the pulse no longer waits for 100.
    auto tv = sequence("p(at=7)\n"
                       "p(at=30)\n"
                       "f(delay=5)\n"
                       "time a ==(dT)=> y q\n"
                       "0 5 4 U L\n"
                       "10 5 25 5 H\n");
    RecordingVerifier verifier(&root, tv.get(), true, 40);
    EXPECT_TRUE(verifier.run()) << ::testing::PrintToString(verifier.mismatches);
    // p is overridden twice, so the value to go back to is the one from before the first line.
    // Saving it anew at the second line would bring back 7.
    EXPECT_EQ(parameter("p", "at"), "100");
    EXPECT_EQ(parameter("f", "delay"), "2");
}

TEST_F(CircuitVerifierTest, AnOverrideKeyThePartDoesNotReadIsWarnedOfAndChangesNoResult)
{
    auto tv = sequence("# overrides\n"
                       "\n"
                       "f(dealy=9, delay=2)\n"
                       "time a ==(dT)=> y\n"
                       "0 5 10 5\n");
    RecordingVerifier verifier(&root, tv.get(), true, 11);
    LineLog log;
    root.set_log_sink(&log);
    EXPECT_TRUE(verifier.run()) << ::testing::PrintToString(verifier.mismatches);
    // The log is a local of this test, so the circuit must let go of it before it is destroyed.
    root.set_log_sink(nullptr);
    const std::string tv_path = folder.file("test.tv");
    // The warning comes ahead of the line p writes at its start: overrides are applied before any
    // part is started.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[f(Follower) in root | WARNING] " + tv_path +
                                 ":3: Follower 'f' has no parameter 'dealy'; its parameters: delay",
                             "[p(Pulse) in root | WARNING] starts",
                         }));
    EXPECT_EQ(parameter("f", "delay"), "2");
    // Restoring also removes the key that the options line added, not just the values it changed.
    EXPECT_FALSE(root.find_component("f")->get_parameters().has("dealy"));
}

TEST_F(CircuitVerifierTest, OverridesAreRestoredWhenALaterLineFails)
{
    struct Case {
        const char* name;
        const char* options;
        const char* message;
    };
    // In both cases f already holds 9 when p refuses, and in the second p holds 7 as well.
    // Restoring must therefore also happen when run leaves by an exception, and go back to the
    // values from before the first line.
    const Case cases[] = {
        {"a refused parameter", "f(delay=9)\np(at=refuse)\n", "Pulse refuses its parameters."},
        {"a refused parameter after one of the same part", "p(at=7)\nf(delay=9)\np(at=refuse)\n",
         "Pulse refuses its parameters."},
    };
    for (const Case& c : cases) {
        auto tv = sequence(std::string(c.options) + "time a => y\n0 5 5\n");
        RecordingVerifier verifier(&root, tv.get(), true, 10);
        try {
            verifier.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.message) << c.name;
        }
        EXPECT_EQ(parameter("f", "delay"), "2") << c.name;
        EXPECT_EQ(parameter("p", "at"), "100") << c.name;
    }
}

TEST_F(CircuitVerifierTest, SetUpRefusesInputsItCannotDrive)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Names and static values are settled while the verifier is being constructed, so these errors
    // come without a call to run. The value 3 is expanded to LLHH before it is measured against
    // the one-bit port, so the message quotes both forms.
    const Case cases[] = {
        {"an output as input column", "time y => a\n0 5 5\n",
         "Can't use an output to drive the value of an internal net (port 'y')"},
        {"an unknown input column", "time b => y\n0 5 5\n", "Can't find port_name 'b'."},
        {"an assignment to an unknown port", "b = 1\ntime a => y\n0 5 5\n", "Can't find port_name 'b'."},
        {"an assignment too wide for its port", "s = 3\ntime a => y\n0 5 5\n",
         "Error when assigning '3' to port 's': Initializer 'LLHH' too long for type (Value 1)."},
        {"an assignment of no level", "s = g\ntime a => y\n0 5 5\n",
         "Error when assigning 'g' to port 's': a static port takes levels L, H, U, Z, X, P and N and hexadecimal "
         "digits."},
    };
    for (const Case& c : cases) {
        auto tv = sequence(c.text);
        try {
            RecordingVerifier verifier(&root, tv.get(), true, 10);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.message) << c.name;
        }
        // A constructor that throws leaves no verifier to destroy, so taking the circuit out of
        // the simulator cannot be left to the destructor.
        EXPECT_EQ(EventSimulator::instance()->top_component(), nullptr) << c.name << ": the simulator keeps the circuit";
    }
}

// A run that only simulates refuses them too: its results would show a
// column of nothing. No part is started, so no part has seen an event.
TEST_F(CircuitVerifierTest, WhatTheSequenceNamesIsFoundBeforeTheFirstEvent)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The % decides where a name is looked up: y is a port and ny a net, and each is unknown when
    // asked for as the other. In the options case the line for f is a good one, so its delay must
    // not stay at 9 because of the line after it.
    const Case cases[] = {
        {"an output port the circuit lacks", "time a ==(dT)=> y nowhere\n0 5 10 6 L\n",
         "Error in test sequence: no such port in circuit: 'nowhere'"},
        {"a net the circuit lacks", "time a ==(dT)=> y %nowhere\n0 5 10 6 L\n",
         "Error in test sequence: no such net in circuit: 'nowhere'"},
        {"a port named as a net", "time a ==(dT)=> %y\n0 5 10 6\n",
         "Error in test sequence: no such net in circuit: 'y'"},
        {"a net named as a port", "time a ==(dT)=> ny\n0 5 10 6\n",
         "Error in test sequence: no such port in circuit: 'ny'"},
        {"an options line naming no part", "f(delay=9)\nghost(x=1)\ntime a ==(dT)=> y\n0 5 10 5\n",
         "Erroneous component option: can't find component 'ghost'."},
        {"a static port the circuit lacks", "b = 1\ntime a ==(dT)=> y\n0 5 10 5\n", "Can't find port_name 'b'."},
    };
    for (const bool check_outputs : {true, false}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (check_outputs ? ", verified" : ", run");
            auto tv = sequence(c.text);
            LineLog log;
            root.set_log_sink(&log);
            try {
                RecordingVerifier verifier(&root, tv.get(), check_outputs, 100);
                ADD_FAILURE() << name << ": no error before the run";
            } catch (const Error& error) {
                EXPECT_EQ(error.message, c.message) << name;
            }
            root.set_log_sink(nullptr);
            // p logs a line when it is started, so an empty log shows that no part was.
            EXPECT_TRUE(log.lines.empty()) << name << ": " << ::testing::PrintToString(log.lines);
            EXPECT_EQ(parameter("f", "delay"), "2") << name;
            EXPECT_EQ(EventSimulator::instance()->top_component(), nullptr) << name;
        }
    }
}

// A new sequence's placeholder output names no signal: a run passes it by,
// as it passes the placeholder input, while a check is refused it.
TEST_F(CircuitVerifierTest, APlaceholderColumnIsRunButNotChecked)
{
    // This sequence comes from no file; its output column is called <example>, as the refusal
    // below shows.
    TestSequence placeholder(true);
    RecordingVerifier run(&root, &placeholder, false, 20);
    EXPECT_TRUE(run.run());
    EXPECT_EQ(run.simulated_end(), 20);
    try {
        RecordingVerifier verification(&root, &placeholder, true, 20);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Error in test sequence: no such port in circuit: '<example>'");
    }
}

// A long name or value that a message quotes is shown by its start, so that
// the reason after it is still read, in a box as in a terminal.
TEST_F(CircuitVerifierTest, LongNamesAreQuotedByTheirStart)
{
    const std::string output_name(3000, 'k');
    const std::string missing(3000, 'm');
    const std::string levels(3000, 'H');
    // The output must really exist, or the second case would fail for an unknown name and not for
    // its direction.
    root.create_pin(PortDirection::Output, output_name);
    struct Case {
        const char* name;
        std::string text;
        // Refers to one of the strings above, which outlive the table.
        const std::string& quoted;
        const char* reason;
    };
    const Case cases[] = {
        {"an input column naming no port", "time " + missing + " => y\n0 5 5\n", missing, "Can't find port_name"},
        {"an output as input column", "time " + output_name + " => y\n0 H 5\n", output_name,
         "Can't use an output to drive"},
        {"a static port naming no port", missing + " = 1\ntime a => y\n0 5 5\n", missing, "Can't find port_name"},
        {"a static value too wide", "s = " + levels + "\ntime a => y\n0 5 5\n", levels,
         "too long for type (Value 1)."},
        {"an options line naming no part", missing + "(x=1)\ntime a => y\n0 5 5\n", missing,
         "can't find component"},
        {"an output column naming no port", "time a => " + missing + "\n0 5 5\n", missing,
         "no such port in circuit"},
        {"a net column naming no net", "time a => %" + missing + "\n0 5 5\n", missing, "no such net in circuit"},
    };
    for (const Case& c : cases) {
        auto tv = sequence(c.text);
        try {
            RecordingVerifier verifier(&root, tv.get(), true, 10);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            // An empty result is the pass; the reason and the quoted name are both handed over to
            // be looked for in the message.
            EXPECT_EQ(short_quote_fault(error.message, c.reason, c.quoted), "") << c.name;
        }
    }

    // A parameter the part lacks is no error but a warning, so this name has to be read from the
    // log after a run.
    auto tv = sequence("f(" + missing + "=1)\ntime a => y\n0 5 5\n");
    RecordingVerifier verifier(&root, tv.get(), false, 10);
    LineLog log;
    root.set_log_sink(&log);
    verifier.run();
    root.set_log_sink(nullptr);
    // Stops the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(short_quote_fault(log.lines.front(), "its parameters: delay", missing), "")
        << "a parameter the part lacks";
    try {
        verifier.print_results(0, missing, "", false);
        ADD_FAILURE() << "no error for a pin to print";
    } catch (const Error& error) {
        EXPECT_EQ(short_quote_fault(error.message, "cannot be found.", missing), "") << "a pin to print";
    }
}

// A part that refuses every change of the input it listens to, as a part
// whose model fails on a value does.
class RefusingListener : public ValueChangeSubscriber {
public:
    // The exception travels out through the port that is being set, so it reaches whoever drives
    // the input.
    void value_changed(ValueHistory*, const ValueChange&) override { throw Error("the part refuses the value."); }
};

// An input that cannot take its cell's value is named with its column and the
// sequence's file, whose long path is quoted by its end, where the file's
// name is; the reason after it is still read.
TEST_F(CircuitVerifierTest, AnInputThatCannotBeSetNamesTheSequenceFileByItsEnd)
{
    // Two folder names of 200 characters make the path long while each stays below the 255 that
    // common file systems allow for one name.
    auto tv = std::make_unique<TestSequence>(
        folder.write(std::string(200, 'd') + "/" + std::string(200, 'd') + "/inputs.tv", "time a s => y\n0 5 H 5\n"));
    RefusingListener refusing;
    Port* s = root.find_port("s");
    // Subscribed before the verifier is built, because the values for time 0 are set during its
    // construction.
    s->add_subscriber(&refusing);
    try {
        RecordingVerifier verifier(&root, tv.get(), true, 10);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // rfind with position 0 tests whether the message starts with this text. Columns are
        // counted from 1 with the time as the first, so s is column 3.
        EXPECT_EQ(error.message.rfind("Error when initializing input 's' at time = 0 (column 3 in '", 0), 0u)
            << error.message;
        EXPECT_EQ(short_quote_fault(error.message, "'): the part refuses the value.", tv->file_path(), KeptEnd::end),
                  "");
    }
    // The listener is a local, so the port must forget it before it is destroyed.
    s->remove_subscriber(&refusing);
    EXPECT_EQ(EventSimulator::instance()->top_component(), nullptr);
}

TEST_F(CircuitVerifierTest, ASinkInstalledAfterSetUpHearsTheStartOfTheRun)
{
    auto tv = sequence("time a => y\n0 5 5\n");
    // Parts are started by run, not by the constructor, so a sink installed between the two misses
    // nothing of the start.
    RecordingVerifier verifier(&root, tv.get(), false, 10);
    LineLog log;
    root.set_log_sink(&log);
    verifier.run();
    root.set_log_sink(nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"[p(Pulse) in root | WARNING] starts"});
}

// A run that ends before a vector's check time leaves the port at the last
// value it recorded: that vector is counted, never compared. Here the last
// vector would be a mismatch against the held F.
TEST_F(CircuitVerifierTest, VectorsCheckingAfterTheSimulatedEndAreCountedNotCompared)
{
    // Comes first, since the circuit is asked below to create the part by its type name.
    ComponentTypeRegistration stopper_type(stopper_type_entry);
    struct Case {
        const char* name;
        int end_time;
        bool stopped;
        int simulated_end;
        int unchecked;
    };
    // The vectors are checked at 10, 30 and 110. An end at 30 still includes the check at 30, so
    // only the last vector is left over. A run to 50 has passed no further check and leaves the
    // same one.
    const Case cases[] = {
        {"the whole way", 110, false, 110, 0},
        {"an end before the last check", 50, false, 50, 1},
        {"an end at a check time", 30, false, 30, 1},
        // Stopped after the step at 30; the next step, 100, was not run.
        {"stopped on the way", 200, true, 99, 1},
    };
    root.add_component(root.create_component("Stopper", "stopper"), false);
    for (const Case& c : cases) {
        auto tv = sequence("time a ==(dT)=> y\n"
                           "0 5 10 5\n"
                           "20 F 10 F\n"
                           "100 1 10 1\n");
        RecordingVerifier verifier(&root, tv.get(), true, c.end_time);
        // The stopper's request reaches only a run that reads its byte.
        EventSimulator::instance()->set_stop_flag(c.stopped ? &Stopper::stop : nullptr);
        EXPECT_EQ(verifier.run(), c.unchecked == 0) << c.name << ": a run with unchecked vectors is no pass";
        // The simulator is shared, so the flag is taken back before the next case or test runs on
        // it.
        EventSimulator::instance()->set_stop_flag(nullptr);
        EXPECT_TRUE(verifier.mismatches.empty()) << c.name << ": " << ::testing::PrintToString(verifier.mismatches);
        EXPECT_EQ(verifier.mismatch_count(), 0) << c.name;
        EXPECT_EQ(verifier.simulated_end(), c.simulated_end) << c.name;
        EXPECT_EQ(verifier.unchecked_count(), c.unchecked) << c.name;
    }
}

// A run that fails compares nothing it had not compared by then: every such
// vector is counted, and the simulated end says how far the values stand.
TEST_F(CircuitVerifierTest, AFailedRunCountsEveryVectorItDidNotCompare)
{
    ComponentTypeRegistration stopper_type(stopper_type_entry);
    struct Case {
        const char* name;
        const char* sequence;
        const char* message;
        int simulated_end;
        int mismatches;
    };
    // -1 means that not even time 0 was simulated. In the second case the step at 15 failed, so
    // the values stand up to 14. The options line is also what makes the stopper fail: without it
    // the part has no "fails" key.
    const Case cases[] = {
        {"an override refused before the first step", "p(at=refuse)\ntime a ==(dT)=> y\n0 5 10 5\n20 F 10 F\n",
         "Pulse refuses its parameters.", -1, 0},
        // The vector checking at 10 ns was simulated, never compared.
        {"a part failing on the way", "stopper(at=15,fails=1)\ntime a ==(dT)=> y\n0 5 10 5\n20 F 10 F\n",
         "The stopper broke at 15 ns.", 14, 0},
    };
    root.add_component(root.create_component("Stopper", "stopper"), false);
    for (const Case& c : cases) {
        auto tv = sequence(c.sequence);
        RecordingVerifier verifier(&root, tv.get(), true, 40);
        try {
            verifier.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.message) << c.name;
        }
        EXPECT_EQ(verifier.simulated_end(), c.simulated_end) << c.name;
        // Both vectors count as unchecked in either case, also the one due at 10, which the run
        // had already passed when it broke at 15.
        EXPECT_EQ(verifier.unchecked_count(), 2) << c.name;
        EXPECT_EQ(verifier.mismatch_count(), c.mismatches) << c.name;
    }
}

TEST_F(CircuitVerifierTest, PortAssignmentsAreDrivenAtTimeZero)
{
    // No column drives a, so y can read 9 at 60 only if the assignment line did. The check falls
    // on the end time itself.
    auto tv = sequence("a = 9\ntime s ==(dT)=> y\n50 H 10 9\n");
    RecordingVerifier verifier(&root, tv.get(), true, 60);
    EXPECT_TRUE(verifier.run()) << ::testing::PrintToString(verifier.mismatches);
}

class CircuitVerifierFromFilesTest : public ::testing::Test {
protected:
    // The verifiers are locals of the test bodies and gone by now, so nothing uses the simulator
    // any more and the next test gets a new one.
    ~CircuitVerifierFromFilesTest() override { EventSimulator::delete_instance(); }

    // Must stay above `circuit`, whose initializer writes into it: members are built in the order
    // of their declaration.
    TempFolder folder;
    const std::string circuit = folder.write("inv.ctc", "Pin Input a\n"
                                                        "Pin Output y\n"
                                                        "Unit Inv inv\n"
                                                        "Net na a inv.in\n"
                                                        "Net ny inv.out y\n");
};

TEST_F(CircuitVerifierFromFilesTest, TheRunReachesTheLatestCheckTime)
{
    // The last vector checks before the first one does.
    const std::string tv = folder.write("inv.tv", "time a ==(dT)=> y\n"
                                                  "0 L 50 L\n"
                                                  "10 H 5 L\n");
    // Given 0, the verifier works out the end itself: the checks fall at 50 and 15, and the later
    // one counts, not the one of the last row. By 50 the input is H from the second row, so L is
    // right for both.
    RecordingVerifier verifier(circuit, tv, 0);
    EXPECT_EQ(verifier.end_time(), 50);
    EXPECT_TRUE(verifier.run()) << ::testing::PrintToString(verifier.mismatches);
    // The simulator's end is one past the verifier's, so that the step at 50 is still part of the
    // run.
    EXPECT_EQ(EventSimulator::instance()->end_time(), 51);
}

// The simulator outlives every verifier, so that another thread polling its
// time never meets a deleted one; only the verifier's circuit leaves it.
TEST_F(CircuitVerifierFromFilesTest, AVerifierGivesTheSimulatorBackWithoutDeletingIt)
{
    const std::string good = folder.write("inv.tv", "time a ==(dT)=> y\n0 L 5 H\n");
    const std::string bad = folder.write("bad.tv", "time b => y\n0 L H\n");
    EventSimulator* simulator = nullptr;
    int time = 0;
    {
        RecordingVerifier verifier(circuit, good, 0);
        verifier.run();
        simulator = EventSimulator::instance();
        EXPECT_EQ(simulator->top_component(), verifier.circuit());
        // Noted while the verifier still exists, to be compared after the block has destroyed it.
        time = simulator->current_time();
    }
    EXPECT_EQ(EventSimulator::instance(), simulator);
    EXPECT_EQ(simulator->top_component(), nullptr);
    EXPECT_EQ(simulator->current_time(), time) << "the time of the finished run stays readable";
    try {
        // This circuit is loaded and then freed again as the constructor throws, so a pointer left
        // in the simulator would point to freed memory.
        RecordingVerifier verifier(circuit, bad, 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Can't find port_name 'b'.");
    }
    EXPECT_EQ(EventSimulator::instance(), simulator);
    EXPECT_EQ(simulator->top_component(), nullptr) << "no simulator keeps the freed circuit";
}

} // namespace
