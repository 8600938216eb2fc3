#pragma once

// How the library may be used from two threads. The desktop program builds a
// run on its GUI thread, runs it on a worker thread while the GUI thread reads
// histories and polls the simulated time, and reads the results on the GUI
// thread after the worker has ended. The public operations of the simulator,
// the value histories, ports, nets, components, circuits, the log sink and the
// verifier each carry one of three tags:
//
//   // any thread         also while a run goes on in another thread: reads of
//                         published history entries, of the simulated time and
//                         of the circuit's structure, which no run changes.
//   // simulation thread  only the thread that owns the simulation: during a
//                         run the thread running it; between runs the one
//                         thread that prepares or inspects it (the hand-over
//                         from one thread to the next is the caller's, such as
//                         starting and joining the worker).
//   // between runs       a simulation-thread operation that never happens
//                         while a run is in progress: edits of a circuit
//                         (parts, ports, nets, connections, names, comments).
//
// A run lasts from the start of EventSimulator::run_until, or of a verifier's
// simulation, to its end; the thread that starts it owns it until then. Debug
// builds check the contract where breaking it would corrupt the simulation
// (posting, running, forgetting and resetting on another thread than the
// run's; adding, removing, renaming or connecting parts, ports and nets during
// a run, of any circuit, as the simulator is one for the process): they name
// the call on standard error and abort. Release builds compile every check
// away. Who owns the simulator, and so when it may go: EventSimulator.h.
namespace thread_contract {

#ifdef NDEBUG

inline void check_simulation_thread(const char*) {}
inline void check_between_runs(const char*) {}

class Run {
public:
    explicit Run(const char*) {}
};

#else

// Aborts when a run is in progress on another thread.
void check_simulation_thread(const char* call);
// Aborts when a run is in progress on any thread.
void check_between_runs(const char* call);

// Marks a run in progress on the calling thread for as long as it lives; runs
// nest on one thread (a verifier's simulation holds the simulator's run).
// Aborts when a run is in progress on another thread.
class Run {
public:
    explicit Run(const char* call);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

#endif

} // namespace thread_contract
