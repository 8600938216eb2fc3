/*
 * Holds one constant level on the pin "out": the constructor stores the level and start records it
 * at time 0, so evaluate has nothing left to compute and no parameter has any effect.
 */
#include "Components/FixedLevelSource.h"

#include "Circuit/Pin.h"

FixedLevelSource::FixedLevelSource(const std::string& type, const std::string& name,
                                   const ParaMap& parameters, char level)
    : Component(type, name, parameters), _level(level), _out(create_pin(PortDirection::Output, "out"))
{
}

void FixedLevelSource::start(int)
{
    _out->set_value(Value(_level, 1), 0);
}

void FixedLevelSource::evaluate(int)
{
}

std::vector<std::string> FixedLevelSource::parameter_names() const
{
    return {};
}

void FixedLevelSource::apply_parameters()
{
}

ParaMap FixedLevelSource::default_options()
{
    return ParaMap();
}

std::string FixedLevelSource::help_text()
{
    return "";
}
