/*
 * Fixes the level of a FixedLevelSource to pull_up under its own type name, adding no other
 * behaviour.
 */
#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class PullUp : public FixedLevelSource {
public:
    static constexpr const char* class_name = "PullUp";

    PullUp(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource(class_name, name, parameters, LogicLevel::pull_up)
    {
    }
};
