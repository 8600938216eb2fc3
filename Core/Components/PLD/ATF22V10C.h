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
// The device owns everything its program's build created: the pins, the
// cells and every expression node; clear_logic deletes them together.
class ATF22V10C : public SingleDelayComponent {
public:
    // A pin found for a signal name of an equation.
    struct SignalPin {
        Pin* pin = nullptr;
        bool negated = false;    // the name was written with "/" (or "_")
        bool active_low = false; // the pin's name begins with "_"
    };

    ATF22V10C(const std::string& instance_name, int delay);
    ~ATF22V10C() override;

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
    std::set<OLMC*> dependents_of_port(const Port* port) const;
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

    Pin* clock_pin = nullptr;
    PldProgram pld_program;

private:
    LogicExpression* _single_product(const char* kind, const PldEquation& equation, LogicExpression* root);

    std::vector<RegisterOLMC*> _registered;
    std::vector<CombinatorialOLMC*> _combinatorial;
    std::set<LogicExpression*> _expressions;
    std::set<Port*> _pins;
    LogicExpression* _ar = nullptr;
    LogicExpression* _sp = nullptr;
};
