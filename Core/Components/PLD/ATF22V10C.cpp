/*
 * Runs a device whose pins, cells and expression nodes are built from a logic program, and owns
 * all that the build hands it. An event arrives at evaluate, which picks the cells concerned and
 * lets each read its inputs one delay before the time at which it drives its pin;
 * schedule_dependents queues the cells that read another cell's output. In a build, AR and SP have
 * to be set before share_ar_sp copies them to the registered cells. clear_logic takes everything
 * down again, so a rebuild can start from an empty device.
 */
#include "ATF22V10C.h"

#include "CombinatorialOLMC.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "LogicExpression.h"
#include "PinNameForms.h"
#include "PldOutputPin.h"
#include "PldTokens.h"
#include "RegisterOLMC.h"
#include "TLog.h"
#include "Support/TextUtils.h"

ATF22V10C::ATF22V10C(const std::string& instance_name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, instance_name, parameters)
{
    try {
        apply_parameters();
    } catch (...) {
        // The destructor does not run for a half-made object, and the failed
        // build has already handed pins, cells and nodes to the device.
        clear_logic();
        throw;
    }
}

ATF22V10C::ATF22V10C(const std::string& instance_name, int delay)
    : SingleDelayComponent(class_name, instance_name, delay)
{
}

ATF22V10C::~ATF22V10C()
{
    // Done here because remove_port works on the base class, which still exists while this body
    // runs.
    clear_logic();
}

void ATF22V10C::attached_to_circuit(Component*)
{
    // The parent is already recorded; the default program is signed with it.
    if (_source.empty())
        load_default_program();
}

void ATF22V10C::start(int)
{
    // The flag is false after a different text was stored or a build failed, so the run first
    // builds from the current text.
    if (!_compiled) {
        try {
            compile_program();
        } catch (const ErrorWithPos& error) {
            // Its own message is empty: the text would never reach the user.
            throw Error("ATF22V10C program error for '%s': %s", get_name().c_str(), error.text.c_str());
        }
    }
    for (RegisterOLMC* cell : _registered)
        cell->init();
    for (CombinatorialOLMC* cell : _combinatorial)
        cell->init();
    schedule_evaluation(0, this, nullptr);
}

std::vector<std::string> ATF22V10C::parameter_names() const
{
    std::vector<std::string> names = SingleDelayComponent::parameter_names();
    names.push_back("program");
    return names;
}

void ATF22V10C::apply_parameters()
{
    SingleDelayComponent::apply_parameters();
    try {
        load_program_parameter();
    } catch (const ErrorWithPos& error) {
        throw Error("ATF22V10C component instantiation error for '%s': %s", get_name().c_str(),
                    error.text.c_str());
    }
}

// The event time is the output time. With a delay of 10, an event at 25 makes the cells read their
// inputs at 15 and drive their pins at 25.
void ATF22V10C::evaluate(int time)
{
    for (CombinatorialOLMC* cell : _combinatorial)
        cell->evaluate(time - delay(), time);
    for (RegisterOLMC* cell : _registered)
        cell->evaluate(time - delay(), time);
}

void ATF22V10C::evaluate(int time, Port* port)
{
    // schedule_dependents passes a cell's own output pin, so such an event evaluates that one
    // cell. An output port without a cell falls through and is treated like an input.
    if (port->get_direction() == PortDirection::Output) {
        if (OLMC* cell = olmc_of_pin(port)) {
            cell->evaluate(time - delay(), time);
            return;
        }
    }
    for (OLMC* cell : dependents_of_port(port))
        cell->evaluate(time - delay(), time);
}

void ATF22V10C::reset()
{
    SingleDelayComponent::reset();
    for (RegisterOLMC* cell : _registered)
        cell->reset();
    for (CombinatorialOLMC* cell : _combinatorial)
        cell->reset();
}

void ATF22V10C::add_port(Port* port)
{
    // This set is what clear_logic goes by when it removes and deletes the pins, so a port added
    // here must be heap-allocated and not deleted elsewhere.
    _pins.insert(port);
    SingleDelayComponent::add_port(port);
}

void ATF22V10C::add_registered_olmc(RegisterOLMC* cell)
{
    _registered.push_back(cell);
}

void ATF22V10C::add_combinatorial_olmc(CombinatorialOLMC* cell)
{
    _combinatorial.push_back(cell);
}

OLMC* ATF22V10C::find_olmc(const std::string& name) const
{
    PinNameForms forms = pin_name_forms(name);
    auto named = [&forms](const OLMC* cell) {
        std::string pin = cell->pin_name();
        return pin == forms.plain || pin == forms.underscore;
    };
    for (RegisterOLMC* cell : _registered)
        if (named(cell))
            return cell;
    for (CombinatorialOLMC* cell : _combinatorial)
        if (named(cell))
            return cell;
    return nullptr;
}

OLMC* ATF22V10C::olmc_of_pin(const Port* port) const
{
    for (RegisterOLMC* cell : _registered)
        if (cell->output_pin() == port)
            return cell;
    for (CombinatorialOLMC* cell : _combinatorial)
        if (cell->output_pin() == port)
            return cell;
    return nullptr;
}

// A cell is listed once even if several of its terms read the port; the result is empty when
// nothing reads it.
std::vector<OLMC*> ATF22V10C::dependents_of_port(const Port* port) const
{
    std::vector<OLMC*> dependents;
    for (RegisterOLMC* cell : _registered)
        if (cell->depends_on_port(port))
            dependents.push_back(cell);
    for (CombinatorialOLMC* cell : _combinatorial)
        if (cell->depends_on_port(port))
            dependents.push_back(cell);
    return dependents;
}

// The added delay cancels the one evaluate subtracts: for t = 40 and a delay of 10 the event lies
// at 50, and the dependent cell reads its inputs at 40, the moment passed in. Without a simulator
// nothing is queued.
void ATF22V10C::schedule_dependents(OLMC* cell, int t)
{
    const std::vector<OLMC*> dependents = dependents_of_port(cell->output_pin());
    EventSimulator* simulator = EventSimulator::instance();
    if (!simulator)
        return;
    for (OLMC* dependent : dependents)
        simulator->schedule_evaluation(t + delay(), this, dependent->output_pin());
}

// Each node has to be registered by itself, as a composite node does not delete its children.
// Registering a node twice is harmless, because the set holds it once.
void ATF22V10C::own_expression(LogicExpression* node)
{
    _expressions.insert(node);
}

LogicExpression* ATF22V10C::_single_product(const char* kind, const PldEquation& equation,
                                            LogicExpression* root)
{
    // Ownership is taken before the check, so that a refused root is still deleted by clear_logic.
    // The root must not be null.
    own_expression(root);
    if (root->product_term_count() > 1)
        throw Error("Error on line %d: %s expressions cannot have multiple terms.", equation.line, kind);
    return root;
}

void ATF22V10C::set_ar_expression(const PldEquation& equation, LogicExpression* root)
{
    _ar = _single_product("AR", equation, root);
}

void ATF22V10C::set_sp_expression(const PldEquation& equation, LogicExpression* root)
{
    _sp = _single_product("SP", equation, root);
}

// Copies the current pointers, null included. Cells added or AR and SP set after this call are not
// covered by it.
void ATF22V10C::share_ar_sp()
{
    for (RegisterOLMC* cell : _registered) {
        cell->ar_expression = _ar;
        cell->sp_expression = _sp;
    }
}

// A missing expression is null and is skipped. AR and SP are resolved once here and not per cell,
// since the registered cells share the same nodes.
void ATF22V10C::resolve_expressions()
{
    auto resolve = [this](LogicExpression* root) {
        if (root)
            root->resolve(*this);
    };
    resolve(_ar);
    resolve(_sp);
    for (RegisterOLMC* cell : _registered) {
        resolve(cell->signal_expression);
        resolve(cell->tristate_expression);
    }
    for (CombinatorialOLMC* cell : _combinatorial) {
        resolve(cell->signal_expression);
        resolve(cell->tristate_expression);
    }
}

void ATF22V10C::check_logic()
{
    for (RegisterOLMC* cell : _registered)
        cell->check();
    for (CombinatorialOLMC* cell : _combinatorial)
        cell->check();
    // Also when no registered cell reads them.
    if (_ar)
        _ar->check_resolved();
    if (_sp)
        _sp->check_resolved();
    find_clock_pin();
}

// A purely combinational program needs no clock, so nothing is searched or reported for it.
// Otherwise the first port named "clk" or "clock" in any letter case is taken; the default
// program's "Clock" matches this way.
void ATF22V10C::find_clock_pin()
{
    if (_registered.empty())
        return;
    for (Port* port : get_ports()) {
        std::string name = to_lower(port->get_name());
        if (name == "clk" || name == "clock") {
            clock_pin = find_pin(port->get_name());
            return;
        }
    }
    throw Error("Registered PLD outputs are defined but pin 1 is not defined as an clock input");
}

// The plain form wins over the underscore form. The two flags are independent: negated tells how
// the equation wrote the name, active_low how the pin itself is named. On a miss the pin stays
// null while negated is still filled in, so callers must test the pin.
ATF22V10C::SignalPin ATF22V10C::find_signal_pin(const std::string& name) const
{
    PinNameForms forms = pin_name_forms(name);
    SignalPin found;
    found.negated = forms.negated;
    found.pin = find_pin(forms.plain);
    if (!found.pin)
        found.pin = find_pin(forms.underscore);
    if (!found.pin) {
        TLog("Oops, can't find port '%s' or '%s'", forms.underscore.c_str(), forms.plain.c_str());
        return found;
    }
    found.active_low = starts_with(found.pin->get_name(), "_");
    return found;
}

// Emptying each container after its deletions makes a second call harmless, as happens when a
// failed build is cleared and compiled again. The program text and the compiled flag are left
// alone; compile_program resets the flag itself.
void ATF22V10C::clear_logic()
{
    for (RegisterOLMC* cell : _registered)
        delete cell;
    _registered.clear();
    for (CombinatorialOLMC* cell : _combinatorial)
        delete cell;
    _combinatorial.clear();
    for (LogicExpression* node : _expressions)
        delete node;
    _expressions.clear();
    for (Port* pin : _pins) {
        // Taken off the device before it is deleted, so that the port list keeps no dangling
        // pointer.
        remove_port(pin);
        delete pin;
    }
    _pins.clear();
    _ar = nullptr;
    _sp = nullptr;
    // It pointed to one of the pins just deleted.
    clock_pin = nullptr;
}
