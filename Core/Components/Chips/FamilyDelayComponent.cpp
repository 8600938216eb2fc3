/*
 * Sets a part's single delay from its parameters by asking the DeviceFamilies table that the
 * concrete chip hands to the constructor.
 */
#include "Components/Chips/FamilyDelayComponent.h"

#include "Components/Chips/DeviceFamilies.h"

FamilyDelayComponent::FamilyDelayComponent(const std::string& type_name, const std::string& instance_name,
                                           const ParaMap& parameters, const DeviceFamilies& families)
    : SingleDelayComponent(type_name, instance_name, parameters), _families(families)
{
}

std::vector<std::string> FamilyDelayComponent::parameter_names() const
{
    return DeviceFamilies::parameter_keys();
}

void FamilyDelayComponent::apply_parameters()
{
    // The argument is worked out first, so if delay_for throws, set_delay is never reached.
    set_delay(_families.delay_for(*this));
}

std::string FamilyDelayComponent::get_extra_description() const
{
    return DeviceFamilies::delay_description(delay());
}
