/*
 * Supplies the port's side of a trace: a pale yellow background and a lookup by path from the root
 * circuit.
 */
#include "simulation/SignalTracePort.h"

#include "Circuit/Port.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

SignalTracePort::SignalTracePort(SignalAnalyzer* analyzer, CoreModel* model, std::string path, EntrySerial serial)
    : SignalTrace(analyzer, model, {false, std::move(path), serial})
{
}

QBrush SignalTracePort::background_brush() const
{
    return QBrush(QColor(0xFFFFF0));
}

std::optional<TraceSignal> SignalTracePort::find_signal() const
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    const Port* port = root ? root->find_port_by_path(_trace.path) : nullptr;
    if (!port)
        return std::nullopt;
    // The port is found from the root, but this flag depends on the current circuit; it is false
    // when there is none.
    const LaidOutCircuit* shown = _model->get_current_circuit();
    return TraceSignal::of_port(*port, shown && shown->has_port(port));
}
