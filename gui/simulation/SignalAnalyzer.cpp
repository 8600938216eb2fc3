#include "simulation/SignalAnalyzer.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"

SignalAnalyzer::SignalAnalyzer(GuiApp* app, QWidget* parent) : QDockWidget(parent), _app(app)
{
    setObjectName(QStringLiteral("SignalAnalyzer"));
    setWindowTitle(tr("Signal Analyzer"));
}

void SignalAnalyzer::update_traces() {}

void SignalAnalyzer::live_update() {}

void SignalAnalyzer::current_time_changed() {}

void SignalAnalyzer::set_signals(const std::vector<std::string>& names)
{
    _names = names;
}

std::vector<std::string> SignalAnalyzer::signal_names() const
{
    return _names;
}

void SignalAnalyzer::add_port_trace(Port* port)
{
    _names.push_back(_app->get_core_model()->get_port_path_by_id(port->id()));
}

void SignalAnalyzer::add_net_trace(Net* net)
{
    _names.push_back("#" + _app->get_core_model()->get_net_path_by_id(net->id()));
}

void SignalAnalyzer::circuit_changed()
{
    if (_pruning_suspended)
        return;
    std::erase_if(_names, [this](const std::string& name) { return !_exists(name); });
}

void SignalAnalyzer::suspend_row_pruning(bool suspend)
{
    _pruning_suspended = suspend;
}

bool SignalAnalyzer::_exists(const std::string& name) const
{
    const CoreModel* document = _app->get_core_model();
    if (name.starts_with('#'))
        return document->find_net(name.substr(1)) != nullptr;
    return document->find_port(name) != nullptr;
}
