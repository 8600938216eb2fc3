#pragma once

#include <QDockWidget>

#include <string>
#include <vector>

class GuiApp;
class Net;
class Port;

// The signal analyzer as the application and the document use it. Its traces
// come later; until then it draws nothing, but it keeps the signal list it
// was given, with the ports and nets added to it, and gives it back, so that
// saving a circuit keeps the analyzer lists. Names are only dropped when the
// circuit changes and the document no longer finds them.
class SignalAnalyzer : public QDockWidget {
    Q_OBJECT

public:
    SignalAnalyzer(GuiApp* app, QWidget* parent);

    void update_traces();
    // Every tick of a run, while the worker records: the traces grow.
    void live_update();
    void current_time_changed();
    // Port paths, and net paths after "#".
    void set_signals(const std::vector<std::string>& names);
    // In display order.
    std::vector<std::string> signal_names() const;
    // Each call adds a row, the same signal as often as it is added.
    void add_port_trace(Port* port);
    void add_net_trace(Net* net);
    // Drops the rows whose signals are gone from the circuit.
    void circuit_changed();
    // While suspended, rows whose signals disappear from the circuit stay;
    // resuming prunes them at once.
    void suspend_row_pruning(bool suspend);

private:
    bool _exists(const std::string& name) const;

    GuiApp* _app;
    std::vector<std::string> _names;
    bool _pruning_suspended = false;
};
