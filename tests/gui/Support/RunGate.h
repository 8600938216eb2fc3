#pragma once

#include "Components/ComponentTypeTable.h"

class SimulationControl;

// Holds a run of the desktop program at a simulated time until the test lets
// it go on: a test that needs the run still going when it looks cannot rely
// on how fast the build simulates, as a long stop time does.
//
// While the gate lives, a circuit can hold a part of type "RunGate" (`unit`).
// A run that reaches the gate's time waits there, on its worker, until the
// gate moves to a later time or opens. A waiting run does not see a stop
// either: open the gate before the run is stopped (Stop, stop_and_wait,
// Quit). One gate at a time; it opens when it goes.
class RunGate {
public:
    // The part, as a line of a circuit file.
    static constexpr const char* unit = "Unit RunGate gate\n";

    explicit RunGate(int time);
    ~RunGate();
    RunGate(const RunGate&) = delete;
    RunGate& operator=(const RunGate&) = delete;

    // Lets the run go on to the time, where it waits again.
    void move_to(int time);
    // Lets the run go on to its end.
    void open();
    // Whether the run waits at the gate.
    bool holds_run() const;

private:
    ComponentTypeRegistration _registration;
};

// Ends the panel's run held by the gate when it goes, also when a check
// fails half-way: the gate opens first, as a held run does not see the stop.
class GatedRunEnd {
public:
    GatedRunEnd(RunGate& gate, SimulationControl& panel) : _gate(gate), _panel(panel) {}
    ~GatedRunEnd();
    GatedRunEnd(const GatedRunEnd&) = delete;
    GatedRunEnd& operator=(const GatedRunEnd&) = delete;

private:
    RunGate& _gate;
    SimulationControl& _panel;
};
