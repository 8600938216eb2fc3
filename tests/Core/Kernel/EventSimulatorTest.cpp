/*
 * Runs EventSimulator on small Probe components and checks which actions run, at what time and in
 * what order. A test posts evaluations or net updates, calls run_until, and compares the probes'
 * logs, the status text or the simulator's times with what it expects. Callbacks on the probes act
 * from inside a step: they post more actions, set the stop byte, throw, or destroy other parts.
 * The simulator is one per process, so the fixture sets it up around its probe, while the instance
 * test and the last test create and delete it themselves. Callbacks hold references to locals of
 * their test, so they must not run after those locals are gone.
 */
#include "Kernel/EventSimulator.h"

#include "Support/KernelParts.h"
#include "Support/CapturedOutput.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes each evaluation (time and port) and may act when evaluated.
class Probe : public Component {
public:
    explicit Probe(const std::string& name = "probe")
        : Component("Probe", name, nullptr)
        , a(create_pin(PortDirection::Input, "a"))
        , b(create_pin(PortDirection::Input, "b"))
    {
    }

    // An evaluation without a port is logged with a null port, so it looks the same in the log as
    // one posted with nullptr.
    void evaluate(int time) override { _ran(time, nullptr); }
    void evaluate(int time, Port* port) override { _ran(time, port); }
    // What the simulator goes by when it judges whether this part, still waiting in a step, could
    // post for a later time. Tests set the field before the step in question runs.
    bool drives_one_value_per_step() const override { return one_value_per_step; }
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}
    void reset() override
    {
        ++resets;
        Component::reset();
    }
    // Notes the end time before the callback, which may already post the first actions of the
    // coming run.
    void start(int end_time) override
    {
        started_for = end_time;
        if (on_start)
            on_start();
    }

    // Evaluations at this time, whatever their port; 0 if there were none.
    int count_at(int time) const
    {
        int n = 0;
        for (const auto& run : runs)
            n += run.first == time;
        return n;
    }

    Port* a;
    Port* b;
    std::vector<std::pair<int, Port*>> runs;
    // Called after the run is logged, so an evaluation whose callback throws still counts in runs.
    std::function<void(int, Port*)> on_run;
    std::function<void()> on_start;
    int resets = 0;
    // INT_MIN stands for never started, so that an end time of 0 can be told from no start at all.
    int started_for = INT_MIN;
    bool one_value_per_step = false;

private:
    // Both forms of evaluate end here. The log entry comes first, because the callback may throw.
    void _ran(int time, Port* port)
    {
        runs.emplace_back(time, port);
        if (on_run)
            on_run(time, port);
    }
};

class EventSimulatorTest : public ::testing::Test {
protected:
    // The order of these three matters: the scope takes the probe's address as the top and the
    // reference is taken from the scope, so each must exist before the next. They go in reverse,
    // so the probe outlives the scope.
    Probe probe;
    SimulatorScope scope{&probe};
    EventSimulator& sim = *scope.simulator;

    // What print_status writes: the queued actions as the user sees them.
    std::string status() const
    {
        CapturedTraces traces;
        sim.print_status();
        return traces.text();
    }
};

}

// Uses no fixture, since the fixture's scope would already have made a simulator. It relies on
// earlier tests having left none behind.
TEST(EventSimulatorInstanceTest, OneSimulatorPerProcess)
{
    Probe first("first");
    Probe second("second");
    EXPECT_EQ(EventSimulator::instance(), nullptr);
    EventSimulator* simulator = EventSimulator::create(&first);
    EXPECT_EQ(EventSimulator::instance(), simulator);
    EXPECT_EQ(EventSimulator::create(&second), simulator) << "create keeps the existing instance";
    EXPECT_EQ(simulator->top_component(), &first);
    EXPECT_EQ(simulator->current_time(), INT_MIN);
    EXPECT_EQ(simulator->end_time(), 0);
    // create hands back the existing simulator, but constructing one directly must throw, and must
    // leave the registered instance as it was, which is checked after the catch.
    try {
        EventSimulator another(&second);
        FAIL() << "a second simulator was constructed";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Simulator already created!\n");
    }
    EXPECT_EQ(EventSimulator::instance(), simulator);
    EventSimulator::delete_instance();
    EXPECT_EQ(EventSimulator::instance(), nullptr);
    // Deleting once more, with no instance left, must do no harm.
    EventSimulator::delete_instance();
}

// Component and port together decide equality: five postings hold three different pairs, which run
// in the order in which each was first posted.
TEST_F(EventSimulatorTest, EqualEvaluationsOfOneFutureTimeRunOnce)
{
    sim.schedule_evaluation(10, &probe, probe.a);
    sim.schedule_evaluation(10, &probe, probe.a);
    sim.schedule_evaluation(10, &probe, probe.b);
    sim.schedule_evaluation(10, &probe, nullptr);
    sim.schedule_evaluation(10, &probe, nullptr);
    sim.run_until(100);
    const std::vector<std::pair<int, Port*>> expected{{10, probe.a}, {10, probe.b}, {10, nullptr}};
    EXPECT_EQ(probe.runs, expected);
}

// A step of two actions compares them directly, one of more through a set.
TEST_F(EventSimulatorTest, EqualEvaluationsRunOnceInStepsOfTwoAndMore)
{
    struct Case {
        std::vector<Port*> posted;
        std::vector<Port*> run;
    };
    const std::vector<Case> cases{
        {{probe.a, probe.a}, {probe.a}},
        {{probe.a, probe.b}, {probe.a, probe.b}},
        {{nullptr, nullptr}, {nullptr}},
        {{nullptr, probe.a}, {nullptr, probe.a}},
        {{nullptr, probe.a, nullptr}, {nullptr, probe.a}},
        {{probe.a, probe.b, probe.a}, {probe.a, probe.b}},
        {{probe.b, probe.a, probe.a}, {probe.b, probe.a}},
    };
    // Each case gets a time of its own, 10 for the first up to 70 for the seventh, so one run
    // covers them all and equal actions of different cases never meet in a step.
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (Port* port : cases[i].posted)
            sim.schedule_evaluation(10 * static_cast<int>(i + 1), &probe, port);
    sim.run_until(100);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Picks this case's evaluations out of the common log by their time, keeping their order.
        const int time = 10 * static_cast<int>(i + 1);
        std::vector<Port*> run;
        for (const auto& [at, port] : probe.runs)
            if (at == time)
                run.push_back(port);
        EXPECT_EQ(run, cases[i].run) << "case " << i;
    }
}

TEST_F(EventSimulatorTest, NetUpdatesWithDifferentValuesAreBothQueued)
{
    Net net("n", 1);
    sim.schedule_net_update(5, &net, probe.a, Value("H", 0));
    sim.schedule_net_update(5, &net, probe.a, Value("L", 0));
    sim.schedule_net_update(5, &net, probe.a, Value("l", 0));
    // Before any run the time is INT_MIN, printed as -2147483648. L and l are the same level in
    // two spellings, and both stay queued as posted.
    EXPECT_EQ(status(), "Event Simulator Status for t=-2147483648\n"
                        "- Same time actions:\n"
                        "- Future actions:\n"
                        "  t=5:\n"
                        "    C=- N=n P=a V=H\n"
                        "    C=- N=n P=a V=L\n"
                        "    C=- N=n P=a V=l\n");
    sim.run_until(5);
    EXPECT_EQ(net.size(), 1u);
}

// The overload taking a character must queue the same kind of action as the one taking a Value:
// the two are mixed here and listed alike, with the lower case of z kept.
TEST_F(EventSimulatorTest, LevelUpdateQueuesTheOneBitValue)
{
    Net net("n", 1);
    sim.schedule_net_update(5, &net, probe.a, 'H');
    sim.schedule_net_update(5, &net, probe.a, Value("L", 0));
    sim.schedule_net_update(5, &net, probe.a, 'z');
    EXPECT_EQ(status(), "Event Simulator Status for t=-2147483648\n"
                        "- Same time actions:\n"
                        "- Future actions:\n"
                        "  t=5:\n"
                        "    C=- N=n P=a V=H\n"
                        "    C=- N=n P=a V=L\n"
                        "    C=- N=n P=a V=z\n");
}

// Each of the two probe evaluations posts the other part's evaluation twice, and that part posts
// it once more while it runs: five equal postings, one run. An action thus counts as a duplicate
// even after its equal has started, which also keeps a part that posts itself from looping.
TEST_F(EventSimulatorTest, SameTimeActionsRunInTheDrainAndNeverTwicePerStep)
{
    Probe other("other");
    probe.on_run = [&](int time, Port*) {
        sim.schedule_evaluation(time, &other, other.a);
        sim.schedule_evaluation(time, &other, other.a);
    };
    other.on_run = [&](int time, Port*) {
        // Equal to the action that is running: already run in this step.
        sim.schedule_evaluation(time, &other, other.a);
    };
    sim.schedule_evaluation(20, &probe, probe.a);
    sim.schedule_evaluation(20, &probe, probe.b);
    sim.run_until(20);
    EXPECT_EQ(probe.count_at(20), 2);
    EXPECT_EQ(other.count_at(20), 1);
}

// What a step posts for its own time runs once for each set of equal
// actions, the first of them, however long the drain (past the first
// positions of the set, through its chains).
TEST_F(EventSimulatorTest, EqualEvaluationsPostedForTheStepRunOnceInDrainsOfEveryLength)
{
    Probe other("other");
    std::vector<std::unique_ptr<Probe>> parts;
    for (int i = 0; i < 40; ++i)
        parts.push_back(std::make_unique<Probe>(format_string("p%d", i)));
    struct Case {
        std::vector<int> posted; // a port of `other` (0: a, 1: b, 2: none), or 10 + a part of `parts`
        std::vector<int> run;
    };
    std::vector<int> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(10 + i);
    std::vector<int> many_with_repeats = many;
    // The forty parts are followed by seven more postings. 10 and 49 repeat the first and the last
    // part and are dropped; of 1, 1, 2, 0, 2 the first of each runs. So 47 postings give 43 runs,
    // ending in 1, 2, 0.
    many_with_repeats.insert(many_with_repeats.end(), {1, 10, 49, 1, 2, 0, 2});
    std::vector<int> many_run = many;
    many_run.insert(many_run.end(), {1, 2, 0});
    const std::vector<Case> cases{
        {{0}, {0}},
        {{0, 0}, {0}},
        {{0, 1}, {0, 1}},
        {{2, 2}, {2}},
        {{0, 1, 0}, {0, 1}},
        {{1, 0, 0, 1, 2}, {1, 0, 2}},
        {{0, 0, 0, 1}, {0, 1}},
        {many_with_repeats, many_run},
    };
    std::vector<int> ran;
    // Turns a code into a port, and the callback below turns the port back into the code, so that
    // what ran can be compared with the case directly. Code 2 is the evaluation without a port.
    const auto port_of = [&](int code) { return code == 0 ? other.a : code == 1 ? other.b : nullptr; };
    other.on_run = [&](int, Port* port) { ran.push_back(port == other.a ? 0 : port == other.b ? 1 : 2); };
    for (int i = 0; i < 40; ++i)
        parts[static_cast<std::size_t>(i)]->on_run = [&ran, i](int, Port*) { ran.push_back(10 + i); };
    // The callback reads the case through this pointer, so it must be set before each run.
    const Case* current = nullptr;
    probe.on_run = [&](int time, Port*) {
        for (int code : current->posted)
            if (code >= 10)
                sim.schedule_evaluation(time, parts[static_cast<std::size_t>(code - 10)].get(), nullptr);
            else
                sim.schedule_evaluation(time, &other, port_of(code));
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        current = &cases[i];
        ran.clear();
        // Every case is a new step at a later time. Parts that ran in an earlier case run again
        // here, so what counts as already run must not carry over from one step to the next.
        const int time = 10 * static_cast<int>(i + 1);
        sim.schedule_evaluation(time, &probe, nullptr);
        sim.run_until(time);
        EXPECT_EQ(ran, cases[i].run) << "case " << i;
    }
}

TEST_F(EventSimulatorTest, TargetTimeIsIncludedAndTheNextTimeIsShown)
{
    sim.schedule_evaluation(7, &probe, nullptr);
    sim.schedule_evaluation(8, &probe, nullptr);
    EXPECT_TRUE(sim.run_until(7));
    EXPECT_EQ(probe.count_at(7), 1);
    EXPECT_EQ(probe.count_at(8), 0);
    // The current time has moved on to the next queued time, 8, though nothing ran there, while
    // the end time stays at the target that was asked for.
    EXPECT_EQ(sim.current_time(), 8);
    EXPECT_EQ(sim.end_time(), 7);
    sim.run_until(8);
    EXPECT_EQ(probe.count_at(8), 1);
    EXPECT_EQ(probe.runs.size(), 2u) << "a processed time is not run again";
}

TEST_F(EventSimulatorTest, StopByteIsClearedAtStartAndPolledBetweenTimes)
{
    // Set before the run on purpose: had run_until not cleared it, the first poll would end the
    // run before time 2.
    std::atomic<std::uint8_t> stop{1};
    sim.set_stop_flag(&stop);
    probe.on_run = [&](int time, Port*) {
        if (time == 2)
            stop.store(1);
    };
    for (int t : {1, 2, 3})
        sim.schedule_evaluation(t, &probe, nullptr);
    // Posted after the evaluation that sets the byte, so it shows that a step once begun is
    // finished: one run at 1 and two at 2 make the three expected.
    sim.schedule_evaluation(2, &probe, probe.a);
    EXPECT_FALSE(sim.run_until(100)) << "a stopped run says so";
    EXPECT_EQ(probe.runs.size(), 3u) << "the whole of time 2 runs, then the run stops";
    EXPECT_EQ(sim.current_time(), 3);
    EXPECT_TRUE(sim.run_until(100)) << "a run that empties the queue went the whole way";
    EXPECT_EQ(probe.count_at(3), 1);
    EXPECT_EQ(stop.load(), 0);
}

TEST_F(EventSimulatorTest, ChangesAreTakenAtOnceOnlyInTheStepBeingRun)
{
    // Per action run: whether the time before its own, its own and the one
    // after take changes at once.
    std::vector<std::string> seen;
    // Gives three digits for the time before, the step's own and the one after; "010" means that
    // changes are taken at once at the step's own time alone.
    const auto look = [&](int time) {
        std::string answers;
        for (int t : {time - 1, time, time + 1})
            answers += sim.takes_changes_at_once(t) ? '1' : '0';
        seen.push_back(answers);
    };
    // The actions left in a step post nothing ahead (see the next test).
    probe.one_value_per_step = true;
    Probe other("other");
    other.one_value_per_step = true;
    probe.on_run = [&](int time, Port* port) {
        look(time);
        sim.schedule_evaluation(time, &other, nullptr);
        if (port == probe.b)
            throw Error("part failed");
    };
    other.on_run = [&](int time, Port*) { look(time); };

    EXPECT_FALSE(sim.takes_changes_at_once(INT_MIN)) << "no run yet, at the time a reset leaves";
    // One above INT_MIN, so that the time before it, which the look also asks about, does not
    // overflow.
    sim.schedule_evaluation(INT_MIN + 1, &probe, nullptr);
    sim.schedule_evaluation(7, &probe, probe.a);
    sim.schedule_evaluation(9, &probe, nullptr);
    sim.run_until(8);
    // Two steps, at INT_MIN + 1 and at 7, each with the probe from the queue and the other part
    // from the drain: four looks. The action at 9 lies past the target and waits.
    EXPECT_EQ(seen, std::vector<std::string>(4, "010")) << "steps taken from the queue and their drains";
    EXPECT_FALSE(sim.takes_changes_at_once(7)) << "after the run";
    EXPECT_FALSE(sim.takes_changes_at_once(9)) << "the time where the run ended";

    seen.clear();
    // Joins the evaluation already waiting at 9. Both look, then this one throws, so the other
    // part they posted does not get to run and there are two looks instead of three.
    sim.schedule_evaluation(9, &probe, probe.b);
    EXPECT_THROW(sim.run_until(9), Error);
    EXPECT_EQ(seen, std::vector<std::string>(2, "010"));
    EXPECT_FALSE(sim.takes_changes_at_once(9)) << "after a failed step";

    seen.clear();
    probe.on_run = [&](int time, Port*) { look(time); };
    sim.schedule_evaluation(10, &probe, nullptr);
    // The switch is static, not part of one simulator, so it has to be turned on again for
    // whatever runs after this.
    EventSimulator::set_at_once_net_updates(false);
    sim.run_until(10);
    EventSimulator::set_at_once_net_updates(true);
    // Looks at the last entry, because what the failed step left at 9 runs first and notes a look
    // of its own.
    EXPECT_EQ(seen.back(), "000") << "at-once updates off";

    sim.reset(0);
    EXPECT_FALSE(sim.takes_changes_at_once(INT_MIN)) << "after a reset";
}

TEST_F(EventSimulatorTest, ChangesAreTakenAtOnceOnlyWhereNothingLeftInTheStepPostsAhead)
{
    // The probe asks at time 5 with another action of the step queued
    // before it, after it, or posted by the probe before it asks. A part
    // that drives one value per step records at its own time only; any
    // other part, and a net update telling its readers, may post ahead,
    // before the readers of a net that took a change at once would have;
    // but not an update read only by an output that passes nothing on.
    // Each case also runs after a step of the same run that asked through
    // a look, from which on a step of two asks about its second action at
    // its start.
    enum class Other { none, claiming_part, other_part, net_update, update_of_end, update_passed_on };
    // Where the other action stands relative to the probe's question: run before it, queued behind
    // it in the same step, or posted by the probe just before asking.
    enum class Where { before, after, posted };
    struct Case {
        const char* name;
        Other other;
        Where where;
        bool at_once;
    } cases[] = {
        {"nothing left", Other::none, Where::after, true},
        {"a part driving one value per step, queued", Other::claiming_part, Where::after, true},
        {"a part driving one value per step, posted", Other::claiming_part, Where::posted, true},
        {"another part, queued", Other::other_part, Where::after, false},
        {"another part, posted", Other::other_part, Where::posted, false},
        {"another part that ran before", Other::other_part, Where::before, true},
        {"a net update, queued", Other::net_update, Where::after, false},
        {"a net update, posted", Other::net_update, Where::posted, false},
        {"an update read by an output alone, queued", Other::update_of_end, Where::after, true},
        {"an update read by an output alone, posted", Other::update_of_end, Where::posted, true},
        {"an update read by an output that passes it on", Other::update_passed_on, Where::after, false},
    };
    // Goes through all the cases twice, without and with the earlier step at 3, since the answer
    // must not depend on how the simulator comes to it.
    for (const bool asked_before : {false, true}) {
        for (const Case& c : cases) {
            Probe other("other");
            other.one_value_per_step = c.other == Other::claiming_part;
            Net net("n", 1);
            Net outside("outside", 1);
            if (c.other == Other::update_of_end || c.other == Other::update_passed_on) {
                Port* end = other.create_pin(PortDirection::Output, "end");
                // Makes the output a reader of the net. With nothing on its other side, an update
                // ends there; once it is also a port of the outside net, the update can pass on,
                // and the answer must turn to no.
                net.add_port(end, NetSide::Inside);
                if (c.other == Other::update_passed_on)
                    outside.add_port(end, NetSide::Outside);
                // Sorts the net's readers, as a run's reset does.
                net.clear_history();
            }
            const auto post_other = [&] {
                if (c.other == Other::net_update || c.other == Other::update_of_end
                    || c.other == Other::update_passed_on)
                    sim.schedule_net_update(5, &net, other.a, Value("H", 0));
                else if (c.other != Other::none)
                    sim.schedule_evaluation(5, &other, nullptr);
            };
            // Starts as the opposite of what is expected, so a probe that did not run fails the
            // case.
            bool answer = !c.at_once;
            probe.on_run = [&](int time, Port*) {
                if (c.where == Where::posted)
                    post_other();
                answer = sim.takes_changes_at_once(time);
            };
            // A step at 3 whose first action asks with a quiet one left: a look.
            Probe asker("asker");
            Probe quiet("quiet");
            quiet.one_value_per_step = true;
            bool asked = false;
            asker.on_run = [&](int time, Port*) { asked = sim.takes_changes_at_once(time); };
            if (asked_before) {
                sim.schedule_evaluation(3, &asker, nullptr);
                sim.schedule_evaluation(3, &quiet, nullptr);
            }
            // Posting order is running order: posted ahead of the probe, the other action is done
            // by the time the probe asks, so even a part that may post ahead no longer counts.
            if (c.where == Where::before)
                post_other();
            sim.schedule_evaluation(5, &probe, nullptr);
            if (c.where == Where::after)
                post_other();
            sim.run_until(5);
            EXPECT_EQ(answer, c.at_once) << c.name << (asked_before ? ", after a look" : "");
            // The asker must have been told yes, as the quiet part behind it drives one value per
            // step; without the step at 3 the flag stays false.
            EXPECT_EQ(asked, asked_before) << c.name;
            // Empties the queues and puts the time back to INT_MIN, so the next case can use 3 and
            // 5 again.
            sim.reset(0);
        }
    }
}

// The limit counts what the drain runs, not the action taken from the queue: the probe and 1000
// parts, 1001 actions in all, still pass, while a 1001st drained part makes the step throw.
TEST_F(EventSimulatorTest, DrainLimit)
{
    for (int count : {1000, 1001}) {
        std::vector<std::unique_ptr<Probe>> parts;
        for (int i = 0; i < count; ++i)
            parts.push_back(std::make_unique<Probe>(format_string("p%d", i)));
        probe.on_run = [&](int time, Port*) {
            for (auto& part : parts)
                sim.schedule_evaluation(time, part.get(), nullptr);
        };
        sim.reset(0);
        sim.schedule_evaluation(3, &probe, nullptr);
        if (count == 1000) {
            EXPECT_NO_THROW(sim.run_until(3));
            EXPECT_EQ(parts.back()->runs.size(), 1u);
            continue;
        }
        try {
            sim.run_until(3);
            FAIL() << "1001 same-time actions ran";
        } catch (const Error& error) {
            EXPECT_EQ(error.message,
                      "1000 iterations in same time-event loop: probably a circuit/net circular dependency");
        }
        // The error comes before the action over the limit runs, so the last part has seen
        // nothing.
        EXPECT_TRUE(parts.back()->runs.empty());
        // The callback refers to this round's parts, which end with the round. The first round
        // skips this line, but its callback is replaced before anything runs again.
        probe.on_run = nullptr;
    }
}

// Time does not go back within a run: the action for 40, posted at 50, is passed over while 60
// runs, yet it is kept and runs in the next call.
TEST_F(EventSimulatorTest, PastTimesPostedDuringARunWaitForTheNextRun)
{
    probe.on_run = [&](int time, Port* port) {
        if (time == 50 && port == probe.a)
            sim.schedule_evaluation(40, &probe, probe.b);
    };
    sim.schedule_evaluation(50, &probe, probe.a);
    sim.schedule_evaluation(60, &probe, probe.a);
    sim.run_until(100);
    EXPECT_EQ(probe.count_at(40), 0);
    EXPECT_EQ(probe.count_at(60), 1);
    sim.run_until(100);
    EXPECT_EQ(probe.count_at(40), 1);
}

TEST_F(EventSimulatorTest, FailingActionKeepsTheRestQueued)
{
    Probe other("other");
    probe.on_run = [](int, Port*) { throw Error("part failed"); };
    sim.schedule_evaluation(5, &probe, nullptr);
    sim.schedule_evaluation(5, &other, nullptr);
    sim.schedule_evaluation(9, &other, nullptr);
    EXPECT_THROW(sim.run_until(100), Error);
    // With the failure taken away, the second run picks up at 5, where the other part's evaluation
    // was still waiting, and goes on to 9.
    probe.on_run = nullptr;
    sim.run_until(100);
    EXPECT_EQ(other.count_at(5), 1);
    EXPECT_EQ(other.count_at(9), 1);
}

// The probe's action is the only one queued at 5 and is used up when it throws, so all that is
// left of that time is what it posted. The time must stay queued for that alone, or the posted
// action would be lost or run late.
TEST_F(EventSimulatorTest, FailedStepStaysQueuedWithWhatItPostedForItsTime)
{
    Probe other("other");
    probe.on_run = [&](int time, Port*) {
        sim.schedule_evaluation(time, &other, nullptr);
        throw Error("part failed");
    };
    sim.schedule_evaluation(5, &probe, nullptr);
    sim.schedule_evaluation(9, &other, other.a);
    EXPECT_THROW(sim.run_until(100), Error);
    probe.on_run = nullptr;
    sim.run_until(100);
    const std::vector<std::pair<int, Port*>> expected{{5, nullptr}, {9, other.a}};
    EXPECT_EQ(other.runs, expected) << "the failed time is run again, with nothing left of its own";
}

// Here the failure comes in the drain, after the queued part of step 5 is done. Were the rest
// merely left among the same-time actions, the next step would run it with time 9 instead of 5.
TEST_F(EventSimulatorTest, FailedDrainKeepsItsRestAtItsOwnTime)
{
    Probe thrower("thrower");
    Probe other("other");
    probe.on_run = [&](int time, Port*) {
        sim.schedule_evaluation(time, &thrower, nullptr);
        sim.schedule_evaluation(time, &other, nullptr);
    };
    thrower.on_run = [](int, Port*) { throw Error("part failed"); };
    sim.schedule_evaluation(5, &probe, nullptr);
    sim.schedule_evaluation(9, &probe, probe.a);
    EXPECT_THROW(sim.run_until(100), Error);
    probe.on_run = nullptr;
    thrower.on_run = nullptr;
    sim.run_until(100);
    const std::vector<std::pair<int, Port*>> expected{{5, nullptr}};
    EXPECT_EQ(other.runs, expected) << "the drain's rest runs at its own time, not after the next step";
    EXPECT_EQ(probe.count_at(9), 1);
}

// The run to 2 reaches no action but moves the current time to 5. The reset must drop that action
// before it starts the top, since on_start posts a new one that has to survive: the evaluation at
// INT_MIN + 1 is then all that runs.
TEST_F(EventSimulatorTest, ResetEmptiesTheQueuesThenResetsAndStartsTheTop)
{
    sim.schedule_evaluation(5, &probe, nullptr);
    sim.run_until(2);
    EXPECT_EQ(sim.current_time(), 5);
    probe.on_start = [&] { sim.schedule_evaluation(INT_MIN + 1, &probe, probe.a); };
    sim.reset(77);
    EXPECT_EQ(sim.current_time(), INT_MIN);
    EXPECT_EQ(probe.resets, 1);
    EXPECT_EQ(probe.started_for, 77);
    EXPECT_EQ(sim.end_time(), 2) << "the end time of the last run stays";
    sim.run_until(100);
    const std::vector<std::pair<int, Port*>> expected{{INT_MIN + 1, probe.a}};
    EXPECT_EQ(probe.runs, expected);
}

// Three ways for an action to lose an object: its component, its net, or just the port it names.
// The action at 6 goes too, although its component, the fixture's probe, is still alive. The times
// stay listed, with nothing under them.
TEST_F(EventSimulatorTest, QueuedActionsOfDestroyedObjectsAreDropped)
{
    auto doomed = std::make_unique<Probe>("doomed");
    auto net = std::make_unique<Net>("n", 1);
    auto port_holder = std::make_unique<Probe>("ports");
    sim.schedule_evaluation(5, doomed.get(), doomed->a);
    sim.schedule_net_update(5, net.get(), port_holder->a, Value("H", 0));
    sim.schedule_evaluation(6, &probe, port_holder->b);
    doomed.reset();
    net.reset();
    port_holder.reset();
    EXPECT_EQ(status(), "Event Simulator Status for t=-2147483648\n"
                        "- Same time actions:\n"
                        "- Future actions:\n"
                        "  t=5:\n"
                        "  t=6:\n");
    // A new part may get the memory of a destroyed one. Had an old action stayed queued by its
    // address, it would now run on this part, giving more than the one run expected.
    auto reused = std::make_unique<Probe>("reused");
    sim.schedule_evaluation(7, reused.get(), reused->a);
    sim.run_until(100);
    EXPECT_TRUE(probe.runs.empty());
    EXPECT_EQ(reused->runs.size(), 1u);
}

// The victim has two actions when it is destroyed: one queued behind the probe's and one just
// posted for the drain. Both must be dropped in the middle of the step, before the simulator
// reaches them.
TEST_F(EventSimulatorTest, PartDestroyedByAnActionOfTheSameTimeDoesNotRun)
{
    auto victim = std::make_unique<Probe>("victim");
    probe.on_run = [&](int time, Port*) {
        sim.schedule_evaluation(time, victim.get(), nullptr);
        victim.reset();
    };
    sim.schedule_evaluation(5, &probe, nullptr);
    sim.schedule_evaluation(5, victim.get(), victim->a);
    sim.run_until(5);
    EXPECT_EQ(probe.runs.size(), 1u);
}

TEST_F(EventSimulatorTest, DestroyedTopIsForgotten)
{
    auto top = std::make_unique<Probe>("top");
    // The fixture's simulator ends here, so its reference sim must not be used below; the test
    // goes by the pointer that create returns.
    EventSimulator::delete_instance();
    EventSimulator* simulator = EventSimulator::create(top.get());
    top.reset();
    EXPECT_EQ(simulator->top_component(), nullptr);
    // With no top left, a reset has nothing to reset or start and must still go through.
    simulator->reset(10);
}
