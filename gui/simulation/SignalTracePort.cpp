#include "simulation/SignalTracePort.h"

#include "Circuit/Port.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

SignalTracePort::SignalTracePort(SignalAnalyzer* analyzer, CoreModel* model, const Port* port)
    : SignalTrace(analyzer, model, port->id())
{
}

std::string SignalTracePort::display_name() const
{
    return _model->get_port_path_by_id(_id);
}

QBrush SignalTracePort::background_brush() const
{
    return QBrush(QColor(0xFFFFF0));
}

std::optional<TraceSignal> SignalTracePort::find_signal(const std::string& name) const
{
    const Port* port = _model->find_port(name);
    if (!port)
        return std::nullopt;
    const LaidOutCircuit* shown = _model->get_current_circuit();
    return TraceSignal::of_port(*port, shown && shown->has_port(port));
}

std::string SignalTracePort::stored_name() const
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    return root ? root->port_path_from_id(_id) : std::string();
}
