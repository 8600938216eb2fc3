#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Or : public TwoInputGate {
public:
    Or(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("Or", name, parameters, Logic::bitwise_or)
    {
    }

    // For chips built of gates.
    Or(const std::string& name, int delay)
        : TwoInputGate("Or", name, delay, Logic::bitwise_or)
    {
    }
};
