#include "Verification/CircuitVerifier.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/PartParameters.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "ThreadContract.h"
#include "Value.h"
#include "Verification/CellFitting.h"
#include "Verification/ColumnSignal.h"
#include "Verification/TestSequencePrinter.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace {

// The cell of a vector that is shorter than its header.
const std::string no_text;

// The text of whatever was thrown, for wrapping it into an Error.
std::string text_of_current_exception()
{
    try {
        throw;
    } catch (const Error& error) {
        return error.message;
    } catch (const std::exception& error) {
        return error.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "Unknown exception thrown.";
    }
}

} // namespace

CircuitVerifier::CircuitVerifier(const std::string& circuit_file_path, const std::string& test_file_path,
                                 int end_time)
{
    const CircuitSpec spec(circuit_file_path);
    _owned_sequence = std::make_unique<TestSequence>(test_file_path);
    _sequence = _owned_sequence.get();
    _owned_circuit = std::make_unique<Circuit>(spec.get_name(), nullptr);
    _circuit = _owned_circuit.get();
    try {
        _circuit->build_from_spec(&spec);
        _setup(end_time == 0 ? _sequence->latest_check_time() : end_time);
    } catch (...) {
        // The circuit is freed on the way out; no simulator may keep it.
        _release_simulator();
        throw;
    }
}

CircuitVerifier::CircuitVerifier(Circuit* circuit, TestSequence* sequence, bool check_outputs, int end_time)
    : _circuit(circuit), _sequence(sequence), _check_outputs(check_outputs)
{
    try {
        _setup(end_time);
    } catch (...) {
        // No destructor runs: the caller may replace or free its circuit
        // next, and no simulator may keep it or the inputs scheduled so far.
        _release_simulator();
        throw;
    }
}

CircuitVerifier::~CircuitVerifier()
{
    _release_simulator();
}

void CircuitVerifier::_release_simulator()
{
    // The simulator stays: another thread may still poll its time.
    EventSimulator* simulator = EventSimulator::instance();
    if (simulator && simulator->top_component() == _circuit)
        simulator->set_top_component(nullptr);
}

void CircuitVerifier::_setup(int end_time)
{
    EventSimulator::create(_circuit)->set_top_component(_circuit);
    // Whatever the sequence names is found before the first event: a name
    // the circuit lacks ends the run before it has simulated anything, not
    // after a long run whose results it then cannot judge.
    _bind_inputs();
    for (const auto& line : _sequence->component_options_list())
        _option_component(*line);
    _bind_outputs();
    _end_time = end_time;
    _prepare_run();
    _mismatch_count = 0;
}

void CircuitVerifier::_bind_inputs()
{
    if (const TestVectorHeader* header = _sequence->header())
        for (const TestVectorField& input : header->inputs())
            if (input.text != TestVectorHeader::example_title)
                _bind_input(input.text);
    for (const auto& assignment : _sequence->port_assignments())
        _bind_input(assignment->port_name());
}

void check_driven_port(const Port& port, const std::string& name)
{
    if (port.get_direction() == PortDirection::Output)
        throw Error("Can't use an output to drive the value of an internal net (port '%s')",
                    excerpt_for_message(name).c_str());
}

void CircuitVerifier::_bind_input(const std::string& name)
{
    Port* port = _circuit->find_port_by_path(name);
    if (!port)
        throw Error("Can't find port_name '%s'.", excerpt_for_message(name).c_str());
    check_driven_port(*port, name);
    _input_ports[name] = port;
}

void CircuitVerifier::_prepare_run()
{
    EventSimulator::instance()->reset(_end_time);
    for (const auto& vector : _sequence->vectors())
        _apply_vector_inputs(*vector);
    _apply_port_assignments();
}

void CircuitVerifier::_apply_vector_inputs(const TestVector& vector)
{
    const TestVectorHeader* header = _sequence->header();
    for (int i = 0; header && i < header->input_count(); ++i) {
        const std::string& name = header->inputs()[i].text;
        if (name == TestVectorHeader::example_title)
            continue;
        try {
            Port* port = _input_ports.at(name);
            const std::string& cell = i < vector.input_count() ? vector.inputs()[i].text : no_text;
            port->set_value(Value(fit_input_text(cell, port->width()), 0), vector.time());
        } catch (...) {
            throw Error("Error when initializing input '%s' at time = %d (column %d in '%s'): %s",
                        excerpt_for_message(name).c_str(), vector.time(), i + 2,
                        excerpt_for_message(_sequence->file_path()).c_str(), text_of_current_exception().c_str());
        }
    }
}

void CircuitVerifier::_apply_port_assignments()
{
    for (const auto& assignment : _sequence->port_assignments()) {
        Port* port = _input_ports.at(assignment->port_name());
        Value value(port->width());
        try {
            // The file's line takes any word there; a value takes any
            // character, and a port driven with one that is no level would
            // pass it on in silence.
            if (!is_assignment_value_text(assignment->value()))
                throw Error("a static port takes levels L, H, U, Z, X, P and N and hexadecimal digits.");
            value.set_hex_text(assignment->value());
        } catch (...) {
            throw Error("Error when assigning '%s' to port '%s': %s", excerpt_for_message(assignment->value()).c_str(),
                        excerpt_for_message(assignment->port_name()).c_str(), text_of_current_exception().c_str());
        }
        port->set_value(value, 0);
    }
}

bool CircuitVerifier::run()
{
    _mismatch_count = 0;
    // Nothing of this run is compared yet: one that fails on the way leaves
    // every vector counted.
    _unchecked_count = _check_outputs ? _sequence->vector_count() : 0;
    simulate();
    if (!_check_outputs)
        return true;
    _compare_outputs();
    return _mismatch_count == 0 && _unchecked_count == 0;
}

void CircuitVerifier::simulate()
{
    // The whole of it is one run: the overrides and the reset belong to it.
    [[maybe_unused]] const thread_contract::Run run("CircuitVerifier::simulate");
    _simulated_end = -1;
    bool started = false;
    try {
        _override_options();
        // Parts read some parameters only when a run starts (a frequency, a
        // step time, a constant), so the run starts after the overrides.
        _prepare_run();
        started = true;
        const bool whole_way = EventSimulator::instance()->run_until(_end_time < INT_MAX ? _end_time + 1 : INT_MAX);
        _simulated_end = whole_way ? _end_time : _time_before_current_step();
    } catch (...) {
        if (started)
            _simulated_end = _time_before_current_step();
        _restore_options();
        throw;
    }
    _restore_options();
}

int CircuitVerifier::_time_before_current_step()
{
    // Before its first step the simulator's time is the lowest int.
    return std::max(EventSimulator::instance()->current_time(), 0) - 1;
}

void CircuitVerifier::_override_options()
{
    for (const auto& line : _sequence->component_options_list()) {
        Component* component = _option_component(*line);
        const bool saved = std::any_of(_saved_parameters.begin(), _saved_parameters.end(),
                                       [component](const auto& entry) { return entry.first == component; });
        if (!saved)
            _saved_parameters.emplace_back(component, component->get_parameters());
        // Applied all the same, as a circuit file's are: warned of, not refused.
        for (const std::string& warning : unknown_parameter_warnings(*component, line->options()))
            component->report(LogLevel::Warning, "%s%s", _place_in_sequence(*line).c_str(), warning.c_str());
        for (const auto& [key, value] : line->options())
            component->get_parameters()[key] = value;
        component->apply_parameters();
    }
}

Component* CircuitVerifier::_option_component(const ComponentOptions& line) const
{
    Component* component = _circuit->find_component_by_path(line.component_name());
    if (!component)
        throw Error("Erroneous component option: can't find component '%s'.",
                    excerpt_for_message(line.component_name()).c_str());
    return component;
}

std::string CircuitVerifier::_place_in_sequence(const ComponentOptions& line) const
{
    const std::string& path = _sequence->file_path();
    if (path.empty())
        return {};
    if (line.line_number() <= 0)
        return path + ": ";
    return format_message("%s:%d: ", path.c_str(), line.line_number());
}

void CircuitVerifier::_restore_options()
{
    // Every map goes back first, so that a part refusing its own parameters
    // cannot keep the others on their overrides.
    const auto saved = std::exchange(_saved_parameters, {});
    for (const auto& [component, parameters] : saved)
        component->get_parameters() = parameters;
    for (const auto& entry : saved)
        entry.first->apply_parameters();
}

void CircuitVerifier::_bind_outputs()
{
    const TestVectorHeader* header = _sequence->header();
    _output_signals.assign(header ? header->output_count() : 0, ColumnSignal{});
    for (int column = 0; column < static_cast<int>(_output_signals.size()); ++column) {
        const TestVectorField& output = header->outputs()[static_cast<std::size_t>(column)];
        // A new sequence's placeholder names no signal: a run that only
        // simulates passes it by, as it does the placeholder input; a check
        // could not judge it.
        if (!_check_outputs && output.text == TestVectorHeader::example_title)
            continue;
        ColumnSignal& signal = _output_signals[column];
        signal = ColumnSignal::find(*_circuit, output);
        if (!signal.history())
            throw Error("Error in test sequence: no such %s in circuit: '%s'", output.is_net ? "net" : "port",
                        excerpt_for_message(output.text).c_str());
    }
}

void CircuitVerifier::_compare_outputs()
{
    _unchecked_count = 0;
    const TestVectorHeader* header = _sequence->header();
    if (!header)
        return;
    // A vector counts until all its outputs are compared, so that a check
    // that fails half-way leaves the count of what it did not judge.
    _unchecked_count = _sequence->vector_count();
    for (const auto& vector : _sequence->vectors()) {
        // Past the simulated end a port only holds the last value recorded.
        if (vector->check_time() > _simulated_end)
            continue;
        for (int column = 0; column < header->output_count(); ++column)
            _compare(*vector, column);
        --_unchecked_count;
    }
}

void CircuitVerifier::_compare(const TestVector& vector, int column)
{
    const ColumnSignal& signal = _output_signals[column];
    const int t = vector.check_time();
    const Value actual = signal.port ? signal.port->get_value(t) : signal.net->get_value_seen_by(t, nullptr);
    const std::string& cell = column < vector.output_count() ? vector.outputs()[column].text : no_text;
    const std::string expected = fit_expected_text(cell, actual.width());
    if (actual.matches(expected))
        return;
    ++_mismatch_count;
    report_mismatch(t, _sequence->header()->outputs()[static_cast<std::size_t>(column)], Value(expected, 0), actual);
}

void CircuitVerifier::print_results(int step, const std::string& pins, const std::string& nets, bool hex)
{
    TestSequencePrinter printer(*_sequence, *_circuit, EventSimulator::instance()->end_time(), hex);
    printer.print(step, pins, nets);
}

void CircuitVerifier::warn_unconnected_inputs()
{
    _circuit->warn_unconnected_inputs();
}
