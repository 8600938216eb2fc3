#pragma once

#include "Circuit/CircuitSpec.h"
#include "Kernel/EventSimulator.h"
#include "Support/FixtureFolder.h"
#include "app/DocumentUserBoxes.h"
#include "document/LaidOutCircuit.h"

#include <memory>

// Small circuit files in a temporary folder, and circuits opened from it the
// way the document opens them, telling the user in the program's boxes.
class CircuitFixture : public FixtureFolder {
public:
    ~CircuitFixture() { EventSimulator::delete_instance(); }

    std::unique_ptr<LaidOutCircuit> open(const QString& name) const
    {
        CircuitSpec spec(file(name));
        return LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr, nullptr, &_user);
    }

private:
    mutable DocumentUserBoxes _user;
};
