#include "simulation/PortAssignValueValidator.h"

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/SignalValueText.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestSequenceEditor.h"

#include <QTableView>

#include <algorithm>

PortAssignValueValidator::PortAssignValueValidator(GuiApp* app, QTableView* view) : _app(app), _view(view) {}

QValidator::State PortAssignValueValidator::validate(QString& input, int& position) const
{
    const QModelIndex current = _view->currentIndex();
    if (current.column() == 2)
        return Acceptable;
    if (!_app->get_core_model()->get_root_circuit())
        return Invalid;
    const PortAssignTableModel& model = *_app->get_test_sequence_editor()->port_assign_model();
    const bool has_port = model.port_at(current.row()) != nullptr;
    if (current.column() == 0)
        return has_port ? Acceptable : Invalid;
    if (current.column() != 1 || !has_port)
        return Invalid;
    input = canonical_signal_text(input);
    position = std::min(position, input.size());
    return model.accepts_value(current.row(), input.toStdString()) ? Acceptable : Invalid;
}
