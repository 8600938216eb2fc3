#pragma once

#include <QDockWidget>

// The simulation control panel as the main window calls it. The panel fills
// these in; until it exists the application has none, and callers skip it.
class SimulationControl : public QDockWidget {
public:
    using QDockWidget::QDockWidget;

    bool is_running() const { return false; }
    // Returns once the worker has ended; the document may then be changed.
    void stop_and_wait() {}
    void update_test_sequence_info() {}
};
