#include "canvas/PartParameterCheck.h"

#include "Circuit/ComponentList.h"
#include "Components/Component.h"
#include "ParaMap.h"

void check_part_parameters(const std::string& type, const std::string& name, const ParaMap& parameters)
{
    // Made as a circuit makes its parts, outside any circuit: nothing is
    // attached, loaded or connected, and the list deletes the part.
    ComponentList scratch;
    scratch.create_component(type, name + parameters.to_text());
}
