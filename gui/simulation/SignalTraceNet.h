#pragma once

#include "simulation/SignalTrace.h"

class Net;

// The trace of a net, named "#" and the net's path.
class SignalTraceNet : public SignalTrace {
public:
    SignalTraceNet(SignalAnalyzer* analyzer, CoreModel* model, const Net* net);

    std::string display_name() const override;
    std::string stored_name() const override;

protected:
    QBrush background_brush() const override;
    std::optional<TraceSignal> find_signal(const std::string& name) const override;
};
