#pragma once

#include <QDockWidget>

class GuiApp;

// The simulation control panel as the application and the main window use
// it. Runs come with the panel's controls; until then nothing runs, and the
// menu entries that start one stay disabled.
class SimulationControl : public QDockWidget {
    Q_OBJECT

public:
    SimulationControl(GuiApp* app, QWidget* parent);

    // A plain run, or a verification against the test sequence.
    void start_simulation(bool verify);
    bool is_running() const;
    // Returns once the worker has ended; the document may then be changed.
    void stop_and_wait();
    void update_test_sequence_info();

signals:
    void simulation_finished();
    void open_issue_list();
};
