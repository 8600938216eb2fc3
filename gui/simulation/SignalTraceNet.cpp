/*
 * Supplies the net's side of a trace: a pale green background and a lookup by path that starts at
 * the root circuit and yields no signal without a root or a matching net.
 */
#include "simulation/SignalTraceNet.h"

#include "Circuit/Net.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

SignalTraceNet::SignalTraceNet(SignalAnalyzer* analyzer, CoreModel* model, std::string path, EntrySerial serial)
    : SignalTrace(analyzer, model, {true, std::move(path), serial})
{
}

QBrush SignalTraceNet::background_brush() const
{
    return QBrush(QColor(0xE0FFE0));
}

std::optional<TraceSignal> SignalTraceNet::find_signal() const
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    const Net* net = root ? root->find_net_by_path(_trace.path) : nullptr;
    if (!net)
        return std::nullopt;
    return TraceSignal::of_net(*net);
}
