#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class And : public TwoInputGate {
public:
    And(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("And", name, parameters, Logic::bitwise_and)
    {
    }

    // For chips built of gates.
    And(const std::string& name, int delay)
        : TwoInputGate("And", name, delay, Logic::bitwise_and)
    {
    }
};
