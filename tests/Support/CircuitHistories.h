#pragma once

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Splice.h"
#include "Kernel/ValueHistory.h"

#include <string>

// Every port and net history of a circuit, through every sub-circuit, each
// with its path: the circuit's own ports as ".port", its nets as "%net", the
// ports of a part as "/part.port", the nets inside a sub-circuit as
// "/sub%net", a splice's inner net as "/splice%inner". `visit(path,
// history)` is called in the order the circuit lists them.
template <typename Visit>
void for_each_history(const Circuit& circuit, const Visit& visit, const std::string& path = "")
{
    if (path.empty())
        for (const Port* port : circuit.get_ports())
            visit("." + port->get_name(), static_cast<const ValueHistory&>(*port));
    for (const Net* net : circuit.get_nets())
        visit(path + "%" + net->get_name(), static_cast<const ValueHistory&>(*net));
    for (const Component* component : circuit.get_components()) {
        const std::string inner = path + "/" + component->get_name();
        for (const Port* port : component->get_ports())
            visit(inner + "." + port->get_name(), static_cast<const ValueHistory&>(*port));
        if (const auto* sub = dynamic_cast<const Circuit*>(component))
            for_each_history(*sub, visit, inner);
        else if (const auto* splice = dynamic_cast<const Splice*>(component))
            visit(inner + "%inner", static_cast<const ValueHistory&>(*splice->internal_net()));
    }
}
