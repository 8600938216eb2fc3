#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Nor : public TwoInputGate {
public:
    Nor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("Nor", name, parameters, Logic::bitwise_nor)
    {
    }
};
