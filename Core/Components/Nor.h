/*
 * A two-input gate that differs from its base only in passing the NOR table.
 */
#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Nor : public TwoInputGate {
public:
    static constexpr const char* class_name = "Nor";

    Nor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::nor_table)
    {
    }
};
