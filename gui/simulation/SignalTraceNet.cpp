#include "simulation/SignalTraceNet.h"

#include "Circuit/Net.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

SignalTraceNet::SignalTraceNet(SignalAnalyzer* analyzer, CoreModel* model, const Net* net)
    : SignalTrace(analyzer, model, net->id())
{
}

std::string SignalTraceNet::display_name() const
{
    const std::string path = _model->get_net_path_by_id(_id);
    return path.empty() ? path : "#" + path;
}

QBrush SignalTraceNet::background_brush() const
{
    return QBrush(QColor(0xE0FFE0));
}

std::optional<TraceSignal> SignalTraceNet::find_signal(const std::string& name) const
{
    const Net* net = name.starts_with('#') ? _model->find_net(name.substr(1)) : nullptr;
    if (!net)
        return std::nullopt;
    return TraceSignal::of_net(*net);
}

std::string SignalTraceNet::stored_name() const
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    const std::string path = root ? root->net_path_from_id(_id) : std::string();
    return path.empty() ? path : "#" + path;
}
