#pragma once

#include "Support/SmallVector.h"

class Port;

// The ports of a net or a part. Most nets of a gate-level design join two
// ports and most of its parts have two, which the list keeps in place.
using PortList = SmallVector<Port*, 2>;
