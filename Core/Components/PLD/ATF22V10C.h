#pragma once

#include "Components/SingleDelayComponent.h"
#include "PldProgram.h"

#include <set>
#include <string>
#include <vector>

class CombinatorialOLMC;
class LogicExpression;
class OLMC;
class RegisterOLMC;
struct PldEquation;

// The programmable logic device: a 24-pin part whose pins, output cells and
// logic come from its logic program. One delay applies to every output.
//
// The program text travels inside the circuit file as the "program"
// parameter, and a copy of it may lie beside the circuit file in a ".pld"
// file named after the instance; a rename takes that file along.
//
// The device owns everything its program's build created: the pins, the
// cells and every expression node; clear_logic deletes them together.
class ATF22V10C : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "ATF22V10C";

    // A pin found for a signal name of an equation.
    struct SignalPin {
        Pin* pin = nullptr;
        bool negated = false;    // the name was written with "/" (or "_")
        bool active_low = false; // the pin's name begins with "_"
    };

    // Reads "delay" and compiles the "program" parameter. A program error is
    // an Error naming the instance; nothing the failed build made is kept.
    ATF22V10C(const std::string& instance_name, const ParaMap& parameters);
    // Without parameters and without a program: the target of a trial
    // tokenization in the logic editor.
    ATF22V10C(const std::string& instance_name, int delay);
    ~ATF22V10C() override;

    // A device still without a program text gets the default one.
    void attached_to_circuit(Component* circuit) override;
    // Compiles when the cells do not reflect the text, starts the cells and
    // evaluates every cell at time 0.
    void start(int end_time) override;
    std::vector<std::string> parameter_names() const override;
    // "delay", then the "program" parameter while the device has no text.
    void apply_parameters() override;

    // Evaluates every combinational cell, then every registered cell.
    void evaluate(int time) override;
    // An output port is a feedback re-evaluation of its own cell; any other
    // port evaluates the cells that read it.
    void evaluate(int time, Port* port) override;
    void reset() override;
    // Also keeps the port in the device's pin set.
    void add_port(Port* port) override;

    // The cells, in the order of their first equations; the device owns them.
    void add_registered_olmc(RegisterOLMC* cell);
    void add_combinatorial_olmc(CombinatorialOLMC* cell);
    const std::vector<RegisterOLMC*>& registered_olmcs() const { return _registered; }
    const std::vector<CombinatorialOLMC*>& combinatorial_olmcs() const { return _combinatorial; }
    // By the plain or the underscore form of the name; registered cells first.
    OLMC* find_olmc(const std::string& name) const;
    bool has_olmc(const std::string& name) const { return find_olmc(name) != nullptr; }
    OLMC* olmc_of_pin(const Port* port) const;
    // Every registered cell, then every combinational one, that reads the
    // port, each in the order of the program. The order is the order in
    // which they evaluate, and a cell records its signal at its input time,
    // where the cells after it read it through feedback: an order of
    // addresses made results differ from one build or run to the next.
    std::vector<OLMC*> dependents_of_port(const Port* port) const;
    // Schedules, one delay after t, every cell that reads the cell's output.
    void schedule_dependents(OLMC* cell, int t);

    // The build's operations.
    void own_expression(LogicExpression* node);
    // Error when the root has more than one product term.
    void set_ar_expression(const PldEquation& equation, LogicExpression* root);
    void set_sp_expression(const PldEquation& equation, LogicExpression* root);
    LogicExpression* ar_expression() const { return _ar; }
    LogicExpression* sp_expression() const { return _sp; }
    void share_ar_sp();
    void resolve_expressions();
    void check_logic();
    void find_clock_pin();
    SignalPin find_signal_pin(const std::string& name) const;
    // Deletes the cells, the expression nodes and the pins of the program;
    // the device is left without AR, SP and clock pin.
    void clear_logic();

    // The program text, decoded (real newlines).
    std::string program_text() const { return _source; }
    bool is_compiled() const { return _compiled; }
    // Keeps the cells marked compiled only when the text is unchanged.
    void store_program_text(const std::string& text);
    // The text and the "program" parameter; a text that the circuit file
    // could not carry (a double quote) is refused with an Error, unchanged.
    void set_program(const std::string& text);
    // Clears the logic and builds the text into the device. Errors pass
    // unchanged (ErrorWithPos with the program line for the editor) and leave
    // the device not compiled.
    void compile_program();
    // Takes the text from the "program" parameter while the device has none,
    // and compiles it unless the cells already reflect it.
    void load_program_parameter();
    // The default program, signed with the instance name, compiled.
    void load_default_program();
    // Instance name, suffix, ".pld". Error unless that is a plain file name
    // (no "/", "\" or ".."), so that it can only name a file in the
    // circuit's own folder.
    std::string pld_file_name(const std::string& suffix) const;

    // The "program" parameter form: in double quotes, with every newline,
    // tab, carriage return and backslash written as a backslash pair, so
    // that it stays one token of the circuit file and reads back unchanged.
    // A double quote in the text is refused with an Error.
    static std::string encode_program_parameter(const std::string& text);
    // The first and the last character (the quotes) dropped, the backslash
    // pairs undone; any other backslash stays as it stands.
    static std::string decode_program_parameter(const std::string& value);
    // The decoded default program, still signed "instance_name".
    static std::string default_program();
    static ParaMap default_options();
    static std::string help_text();

    Pin* clock_pin = nullptr;
    PldProgram pld_program;

protected:
    // The program file follows the name. A name that is no plain file name,
    // an existing file of the new name and a failed rename are refused with
    // an Error, which keeps the old name.
    void before_rename(const std::string& current_name, const std::string& new_name) override;

private:
    // Where the program file of an instance of that name lies: beside the
    // circuit's file when the device is in a circuit.
    std::string _program_file_path(const std::string& instance_name) const;

    LogicExpression* _single_product(const char* kind, const PldEquation& equation, LogicExpression* root);

    std::vector<RegisterOLMC*> _registered;
    std::vector<CombinatorialOLMC*> _combinatorial;
    std::set<LogicExpression*> _expressions;
    std::set<Port*> _pins;
    LogicExpression* _ar = nullptr;
    LogicExpression* _sp = nullptr;
    std::string _source;
    bool _compiled = false;
};
