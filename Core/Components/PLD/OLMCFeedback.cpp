#include "OLMCFeedback.h"

#include "ATF22V10C.h"
#include "Error.h"
#include "OLMC.h"
#include "PldOutputPin.h"
#include "RegisterOLMC.h"
#include "TLog.h"

// How deep is_constant calls of feedback terms are nested on this thread.
// Cells may read each other in a loop; looking through one feedback term only
// keeps the question finite.
static thread_local int s_is_constant_depth = 0;

OLMCFeedback::OLMCFeedback(std::string name_) : name(std::move(name_)) {}

Value OLMCFeedback::value(int time) const
{
    // check_resolved keeps an unresolved term from ever running; only the
    // inspection window of a device whose build failed could still ask.
    if (!olmc)
        return Value('u', 1);
    Value v = olmc->output_value(time);
    TLog("OLMCFeedback::value(%d) from OLMC '%s': value='%s'", time, olmc->pin_name().c_str(), v.c_str());
    return v;
}

bool OLMCFeedback::depends_on_port(const Port* port) const
{
    return olmc && port == olmc->output_pin();
}

bool OLMCFeedback::depends_on_feedback(const OLMC* cell) const
{
    return cell == olmc;
}

bool OLMCFeedback::is_constant() const
{
    struct Nesting {
        Nesting() { ++s_is_constant_depth; }
        ~Nesting() { --s_is_constant_depth; }
    } nesting;
    if (s_is_constant_depth > 1 || !olmc)
        return false;
    if (dynamic_cast<const RegisterOLMC*>(olmc))
        return false;
    bool constant = !olmc->signal_expression || olmc->signal_expression->is_constant();
    if (olmc->tristate_expression)
        constant = constant && olmc->tristate_expression->is_constant();
    return constant;
}

void OLMCFeedback::resolve(ATF22V10C& device)
{
    olmc = device.find_olmc(name);
}

void OLMCFeedback::check_resolved() const
{
    if (!olmc)
        throw Error("OLMC feedback for '%s' is unresolved.", name.c_str());
}

int OLMCFeedback::product_term_count() const
{
    return 1;
}

void OLMCFeedback::print(int time) const
{
    Value v = value(time);
    TLog("OLMCFeedback '%s': %s", olmc ? olmc->pin_name().c_str() : name.c_str(), v.c_str());
}
