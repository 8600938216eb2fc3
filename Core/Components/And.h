#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class And : public TwoInputGate {
public:
    static constexpr const char* class_name = "And";

    And(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::and_table)
    {
    }

    // For chips built of gates.
    And(const std::string& name, int delay)
        : TwoInputGate(class_name, name, delay, Logic::and_table)
    {
    }
};
