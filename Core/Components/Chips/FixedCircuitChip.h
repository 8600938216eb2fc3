#pragma once

#include "Circuit/Circuit.h"

// A chip modelled as a circuit whose inner parts and nets are built once by
// its constructor and never change. When it leaves a circuit only its own
// ports leave the nets there; its inner wiring stays, so a chip moved to
// another circuit or put back by an undo still works.
class FixedCircuitChip : public Circuit {
public:
    void disconnect_ports() override;

protected:
    FixedCircuitChip(const std::string& type_name, const std::string& instance_name);
};
