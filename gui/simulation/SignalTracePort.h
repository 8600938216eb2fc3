#pragma once

#include "simulation/SignalTrace.h"

class Port;

// The trace of a port, named by the port's path.
class SignalTracePort : public SignalTrace {
public:
    SignalTracePort(SignalAnalyzer* analyzer, CoreModel* model, const Port* port);

    std::string display_name() const override;
    std::string stored_name() const override;

protected:
    QBrush background_brush() const override;
    std::optional<TraceSignal> find_signal(const std::string& name) const override;
};
