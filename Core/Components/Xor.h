#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Xor : public TwoInputGate {
public:
    Xor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("Xor", name, parameters, Logic::bitwise_xor)
    {
    }
};
