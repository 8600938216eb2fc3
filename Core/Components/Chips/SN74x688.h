#pragma once

#include "Components/Chips/FamilyDelayComponent.h"

class Pin;
class Port;

// An 8-bit identity comparator: "_P=Q" is L while the active-low enable "_G"
// is L and P equals Q, H while they differ or the chip is disabled.
class SN74x688 : public FamilyDelayComponent {
public:
    static constexpr const char* class_name = "SN74x688";

    SN74x688(const std::string& name, const ParaMap& parameters);
    ~SN74x688() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    char _equality(int input_time) const;

    Pin* _enable = nullptr;
    Pin* _equal = nullptr;
    Port* _p = nullptr;
    Port* _q = nullptr;
};
