#pragma once

#include "Components/SingleDelayComponent.h"

class DeviceFamilies;

// A 74-series part whose delay follows its technology family ("family"),
// unless a "delay" of its own is given.
class FamilyDelayComponent : public SingleDelayComponent {
public:
    // "delay" and "family".
    std::vector<std::string> parameter_names() const override;
    // Leaves the delay as it was when the family or the delay is refused.
    void apply_parameters() override;
    std::string get_extra_description() const override;

protected:
    // The families outlive every part (they are the model's constants).
    FamilyDelayComponent(const std::string& type_name, const std::string& instance_name, const ParaMap& parameters,
                         const DeviceFamilies& families);

private:
    const DeviceFamilies& _families;
};
