/*
 * Turns a part's parameters into one delay: the family name picks a table entry, and an explicit
 * delay then replaces its value. The remaining functions supply the matching parameter keys and
 * texts.
 */
#include "Components/Chips/DeviceFamilies.h"

#include "Components/Component.h"
#include "Components/DelayParameter.h"
#include "Error.h"
#include "Support/TextUtils.h"

#include <utility>

DeviceFamilies::DeviceFamilies(std::vector<Family> families, const char* unknown_prefix)
    : _families(std::move(families)), _unknown_prefix(unknown_prefix)
{
}

const DeviceFamilies::Family* DeviceFamilies::_find(const std::string& name) const
{
    // The comparison is exact, including case, so "ls" does not find "LS".
    for (const Family& family : _families)
        if (name == family.name)
            return &family;
    return nullptr;
}

int DeviceFamilies::delay_for(const Component& part) const
{
    const ParaMap& parameters = part.get_parameters();
    const std::string name = parameters.has("family") ? parameters.at("family") : std::string("LS");
    const Family* family = _find(name);
    if (!family)
        throw Error("%s'%s'.", _unknown_prefix, excerpt_for_message(name).c_str());
    // The family's delay is the starting value, which the read changes only if a delay is given:
    // with 10 from the table and delay=12 the result is 12, otherwise 10.
    int delay = family->delay;
    DelayParameter::read(part, delay);
    return delay;
}

std::vector<std::string> DeviceFamilies::parameter_keys()
{
    return {DelayParameter::key, "family"};
}

std::string DeviceFamilies::help_text(const char* supported)
{
    return std::string("<b>family</b> Which device family variant to be considered. ") + supported
           + "<p><b>delay</b> The gate delay in ns.<p>If both parameters are specified, the <b>delay</b> parameter "
             "overrides <b>family<b>";
}

std::string DeviceFamilies::delay_description(int delay)
{
    return format_message("<br>Delay: <i>%d</i>", delay);
}
