#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Xnor : public TwoInputGate {
public:
    Xnor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("Xnor", name, parameters, Logic::bitwise_xnor)
    {
    }
};
