#pragma once

#include "Value.h"

class Net;
class Port;
class ValueHistory;

// The port or net a trace shows, as found in the document for one paint:
// traces keep only a path and find their object again every time they paint,
// but never once per sample. It reads histories only, so the GUI thread may
// use it while a run records them.
class TraceSignal {
public:
    // A port's values, and its changes from the history that records them:
    // for an inout, the net on the side the shown circuit sees, where it has
    // one; for any other port, its own history.
    static TraceSignal of_port(const Port& port, bool in_shown_circuit);
    // The whole value of a net.
    static TraceSignal of_net(const Net& net);

    int width() const;
    Value value_at(int time) const;
    // Whether the recorded value changes anywhere from `from` to `to`, also
    // when it comes back to where it was.
    bool has_change_between(int from, int to) const;

private:
    TraceSignal(const Port* port, const Net* net, const ValueHistory& changes)
        : _port(port), _net(net), _changes(&changes)
    {
    }

    const Port* _port;
    const Net* _net;
    const ValueHistory* _changes;
};
