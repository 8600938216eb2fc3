#pragma once

#include <QDockWidget>

#include <string>
#include <vector>

// The signal analyzer as the document calls it. The analyzer window fills
// these in; until it exists the application has none, and the document skips
// the calls.
class SignalAnalyzer : public QDockWidget {
public:
    using QDockWidget::QDockWidget;

    // While suspended, rows whose signals disappear from the circuit stay;
    // resuming prunes them at once.
    void suspend_row_pruning(bool) {}
    // The shown signals, by element path.
    std::vector<std::string> signal_names() const { return {}; }
    void set_signals(const std::vector<std::string>&) {}
    void update_traces() {}
};
