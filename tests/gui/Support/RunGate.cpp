/*
 * Holds a simulation run at a chosen time by blocking the thread that evaluates a special part.
 * RunGate registers the part's type, and moving or opening the gate changes a shared atomic time
 * and wakes the part. That state belongs to the process, so two gates at once would overwrite each
 * other's time.
 */
#include "Support/RunGate.h"

#include "Components/Component.h"
#include "simulation/SimulationControl.h"

#include <atomic>
#include <climits>

namespace {

// What the test sets on the GUI thread and the part reads on the worker.
constexpr int open_gate = INT_MAX;
std::atomic<int> gate_time{open_gate};
std::atomic<bool> waiting{false};

class GatePart : public Component {
public:
    GatePart(const std::string& name, const ParaMap& parameters) : Component("RunGate", name, parameters) {}

    void start(int end_time) override
    {
        _end_time = end_time;
        _post(gate_time.load());
    }

    // Reached at the gate's time, or at one it has moved from since.
    void evaluate(int time) override
    {
        int gate = gate_time.load();
        if (gate != open_gate && time >= gate) {
            waiting.store(true);
            // Each wake checks again: held at 100, a move to 200 releases the part, which then
            // posts itself at 200.
            for (; gate != open_gate && time >= gate; gate = gate_time.load())
                gate_time.wait(gate);
            waiting.store(false);
        }
        _post(gate);
    }

    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}

private:
    void _post(int time)
    {
        if (time != open_gate && time <= _end_time)
            schedule_evaluation(time, this, nullptr);
    }

    int _end_time = 0;
};

const ComponentTypeEntry gate_entry{
    [] { return std::string("RunGate"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new GatePart(name, parameters); },
    [] { return ParaMap(); },
    [] { return std::string(); },
};

} // namespace

RunGate::RunGate(int time) : _registration(gate_entry)
{
    move_to(time);
}

RunGate::~RunGate()
{
    open();
}

void RunGate::move_to(int time)
{
    gate_time.store(time);
    gate_time.notify_all();
}

void RunGate::open()
{
    move_to(open_gate);
}

bool RunGate::holds_run() const
{
    return waiting.load();
}

GatedRunEnd::~GatedRunEnd()
{
    // The gate opens first; otherwise stop_and_wait could wait for a worker still blocked in the
    // part.
    _gate.open();
    _panel.stop_and_wait();
}
