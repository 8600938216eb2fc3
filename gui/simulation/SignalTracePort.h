#pragma once

#include "simulation/SignalTrace.h"

// The trace of a port, named by the port's path.
class SignalTracePort : public SignalTrace {
public:
    SignalTracePort(SignalAnalyzer* analyzer, CoreModel* model, std::string path, EntrySerial serial);

protected:
    QBrush background_brush() const override;
    std::optional<TraceSignal> find_signal() const override;
};
