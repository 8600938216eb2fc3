#pragma once

#include "simulation/SignalTrace.h"

// The trace of a net, named "#" and the net's path.
class SignalTraceNet : public SignalTrace {
public:
    SignalTraceNet(SignalAnalyzer* analyzer, CoreModel* model, std::string path, EntrySerial serial);

protected:
    QBrush background_brush() const override;
    std::optional<TraceSignal> find_signal() const override;
};
