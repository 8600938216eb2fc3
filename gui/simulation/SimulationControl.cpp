#include "simulation/SimulationControl.h"

SimulationControl::SimulationControl(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("SimulationControl"));
    setWindowTitle(tr("Simulation Control"));
}

void SimulationControl::start_simulation(bool) {}

bool SimulationControl::is_running() const
{
    return false;
}

void SimulationControl::stop_and_wait() {}

void SimulationControl::update_test_sequence_info() {}
