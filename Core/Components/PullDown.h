#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class PullDown : public FixedLevelSource {
public:
    PullDown(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource("PullDown", name, parameters, LogicLevel::pull_down)
    {
    }
};
