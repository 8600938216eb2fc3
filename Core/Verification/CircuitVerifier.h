#pragma once

#include "ParaMap.h"
#include "Verification/ColumnSignal.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Circuit;
class Component;
class ComponentOptions;
class Port;
class TestSequence;
class TestVector;
struct TestVectorField;
class Value;

// A run drives the input columns and the static ports of a sequence: an
// output cannot be one. Throws the run's Error, naming the port as `name`.
void check_driven_port(const Port& port, const std::string& name);

// Drives one circuit through one test sequence: binds the input columns and
// port assignments to ports, the options lines to parts and the output
// columns to ports and nets, all before the first event, schedules every
// input value in the process-wide simulator, runs it past the last check
// time with the sequence's parameter overrides in force, and compares each
// expected output with what the circuit did. Subclasses decide where
// mismatches go.
//
// Only one verifier exists at a time: it makes its circuit the top component
// of the process-wide simulator, and its destructor gives the simulator back
// without deleting it (see EventSimulator), so it may be built on one thread,
// run on another and destroyed on either once the run has ended.
class CircuitVerifier {
public:
    // Reads both files and builds the circuit; owns the circuit and the
    // sequence. An end time of 0 means the latest check time of the sequence.
    CircuitVerifier(const std::string& circuit_file_path, const std::string& test_file_path,
                    int end_time); // between runs
    // Works on the caller's circuit and sequence; the end time is used as given.
    CircuitVerifier(Circuit* circuit, TestSequence* sequence, bool check_outputs, int end_time); // between runs
    CircuitVerifier(const CircuitVerifier&) = delete;
    CircuitVerifier& operator=(const CircuitVerifier&) = delete;
    virtual ~CircuitVerifier(); // between runs

    // Simulates, then, when outputs are checked, compares every output cell
    // of every vector at that vector's check time, for the vectors whose
    // check time the simulation reached; the others are counted, never
    // judged on values that were not simulated. True when every vector was
    // compared and none mismatched.
    bool run(); // simulation thread
    // Runs the simulator to end time + 1 with the overrides in force; the
    // circuit's own parameters are back in place afterwards, also on failure.
    void simulate(); // simulation thread
    void print_results(int step, const std::string& pins, const std::string& nets, bool hex); // simulation thread
    void warn_unconnected_inputs(); // any thread

    int mismatch_count() const { return _mismatch_count; } // simulation thread
    // Vectors that the last run or check did not compare: those that check
    // after simulated_end and, when it failed, every one not compared yet.
    int unchecked_count() const { return _unchecked_count; } // simulation thread
    // The latest time whose values the last simulate computed: the end time
    // when it went the whole way; when the stop byte or a failure ended it,
    // the time before the step it ended at (-1 before any step).
    int simulated_end() const { return _simulated_end; } // simulation thread
    int end_time() const { return _end_time; } // any thread
    void set_end_time(int end_time) { _end_time = end_time; } // between runs
    Circuit* circuit() const { return _circuit; } // any thread

protected:
    // Called once per mismatch of an output column (its name and kind); in
    // the GUI on the simulation worker thread.
    virtual void report_mismatch(int time, const TestVectorField& output, const Value& expected,
                                 const Value& actual) = 0; // simulation thread

private:
    void _setup(int end_time);
    void _bind_inputs();
    void _bind_input(const std::string& name);
    // Resets the simulator, which resets and starts every component, then
    // schedules the inputs again: the reset drops what was scheduled.
    void _prepare_run();
    void _apply_vector_inputs(const TestVector& vector);
    void _apply_port_assignments();
    // The sequence's overrides in force; a key the part does not read is
    // warned of in its log.
    void _override_options();
    Component* _option_component(const ComponentOptions& line) const;
    void _restore_options();
    // "file:line: " of an options line, as far as it is known.
    std::string _place_in_sequence(const ComponentOptions& line) const;
    void _bind_outputs();
    void _compare_outputs();
    void _compare(const TestVector& vector, int column);
    void _release_simulator();
    static int _time_before_current_step();

    int _end_time = 0;
    int _mismatch_count = 0;
    int _unchecked_count = 0;
    int _simulated_end = -1;
    std::unique_ptr<Circuit> _owned_circuit;
    std::unique_ptr<TestSequence> _owned_sequence;
    Circuit* _circuit = nullptr;
    TestSequence* _sequence = nullptr;
    std::map<std::string, Port*> _input_ports;
    bool _check_outputs = true;
    // Parameters as they were before the overrides, in the order saved.
    std::vector<std::pair<Component*, ParaMap>> _saved_parameters;
    // Output signals by column.
    std::vector<ColumnSignal> _output_signals;
};
