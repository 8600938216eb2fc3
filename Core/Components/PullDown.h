/*
 * Fixes the level of a FixedLevelSource to pull_down under its own type name, adding no other
 * behaviour.
 */
#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class PullDown : public FixedLevelSource {
public:
    static constexpr const char* class_name = "PullDown";

    PullDown(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource(class_name, name, parameters, LogicLevel::pull_down)
    {
    }
};
