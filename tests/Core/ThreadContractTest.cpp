/*
 * Checks that editing a circuit, or scheduling or resetting from a second thread, ends the process
 * with a message naming the call while a run is in progress. run_doing simulates one Actor whose
 * evaluation makes the forbidden call, and EXPECT_DEATH runs that in a child process and matches
 * the message. The last test hands one simulator from thread to thread between runs, which has to
 * pass.
 */
#include "ThreadContract.h"

#include "Circuit/Circuit.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// Does what it is told when the run evaluates it.
class Actor : public Component {
public:
    explicit Actor(std::function<void(int)> act)
        : Component("Actor", "actor", nullptr)
        , _act(std::move(act))
    {
    }

    void evaluate(int time) override { _act(time); }
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}

private:
    std::function<void(int)> _act;
};

class ThreadContractTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "release builds check nothing";
#endif
        // The runs below start threads; a forked death-test child must not
        // inherit them half-way.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Runs a simulation in which one evaluation does `act`.
    static void run_doing(const std::function<void(int)>& act)
    {
        // Declared before the scope, so that it is destroyed after it: the simulator is given a
        // pointer to the actor.
        Actor actor(act);
        SimulatorScope scope(&actor);
        // Time 5 lies inside the run to 10, so `act` is called from within run_until.
        scope.simulator->schedule_evaluation(5, &actor, nullptr);
        scope.simulator->run_until(10);
    }
};

TEST_F(ThreadContractTest, AStructuralEditDuringARunIsNamed)
{
    Circuit circuit("top", nullptr);
    Port* a = circuit.create_port(1, PortDirection::Input, "a");
    Gate gate("g", 1, false);
    // `call` is the text the message must hold. The last edit calls create_port, yet add_port is
    // the name expected.
    const struct {
        const char* call;
        std::function<void()> edit;
    } cases[] = {
        {"Circuit::add_component", [&] { circuit.add_component(&gate, false); }},
        {"Circuit::connect_ports", [&] { circuit.connect_ports("n", {a, gate.in}); }},
        {"BaseObject::set_name", [&] { a->set_name("b"); }},
        {"Component::add_port", [&] { gate.create_port(1, PortDirection::Input, "extra"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Only the child dies, so the parent's circuit is still unedited here. The edit after it
        // stays: gate is already added when the second case connects it.
        EXPECT_DEATH(run_doing([&](int) { c.edit(); }),
                     std::string("Thread contract broken: ") + c.call + " called while a run is in progress");
        // Between runs the same edit is an ordinary one.
        c.edit();
    }
}

TEST_F(ThreadContractTest, PostingOrResettingFromAnotherThreadDuringARunIsNamed)
{
    EXPECT_DEATH(run_doing([](int time) {
                     // Joining inside the evaluation keeps the run in progress while the other
                     // thread calls. time + 1 is still ahead of the run, so only the calling
                     // thread breaks the contract.
                     std::thread([time] {
                         EventSimulator* simulator = EventSimulator::instance();
                         simulator->schedule_evaluation(time + 1, simulator->top_component(), nullptr);
                     }).join();
                 }),
                 "Thread contract broken: EventSimulator::schedule_evaluation called on another thread while a run "
                 "is in progress");
    EXPECT_DEATH(run_doing([](int) { std::thread([] { EventSimulator::instance()->reset(0); }).join(); }),
                 "Thread contract broken: EventSimulator::reset called on another thread while a run is in progress");
}

// The desktop program's flow: one thread prepares the run, another runs it,
// then the first resets and runs again.
TEST_F(ThreadContractTest, RunsChangeHandsBetweenThreads)
{
    int evaluations = 0;
    Actor actor([&](int) { ++evaluations; });
    SimulatorScope scope(&actor);
    EventSimulator& simulator = *scope.simulator;
    simulator.reset(10);
    simulator.schedule_evaluation(5, &actor, nullptr);
    std::thread([&] {
        simulator.schedule_evaluation(6, &actor, nullptr);
        simulator.run_until(10);
    }).join();
    simulator.reset(10);
    simulator.schedule_evaluation(7, &actor, nullptr);
    simulator.run_until(10);
    // Evaluations at 5 and 6 belong to the first run, the one at 7 to the second. join orders the
    // threads, so a plain int is enough.
    EXPECT_EQ(evaluations, 3);
}

} // namespace
