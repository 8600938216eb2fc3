#include "simulation/PortAssignTableModel.h"

#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "Verification/CircuitBindingLookup.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/LaidOutCircuit.h"
#include "app/MessageBoxes.h"
#include "simulation/TestSequenceEditor.h"

#include <memory>

PortAssignTableModel::PortAssignTableModel(GuiApp* app) : _app(app) {}

int PortAssignTableModel::rowCount(const QModelIndex&) const
{
    return _sequence ? _sequence->port_assignment_count() : 0;
}

int PortAssignTableModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant PortAssignTableModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.row() < 0 || index.row() >= rowCount())
        return {};
    const PortAssignment& assignment = _sequence->port_assignment(index.row());
    switch (index.column()) {
    case 0:
        return QString::fromStdString(assignment.port_name());
    case 1:
        return QString::fromStdString(assignment.value());
    case 2:
        return QString::fromStdString(assignment.comment_text());
    default:
        return {};
    }
}

QVariant PortAssignTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Port");
    case 1:
        return QStringLiteral("Value");
    case 2:
        return QStringLiteral("Comment");
    default:
        return {};
    }
}

void PortAssignTableModel::clear()
{
    if (rowCount() == 0) {
        _sequence = nullptr;
        return;
    }
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    _sequence = nullptr;
    endRemoveRows();
}

void PortAssignTableModel::reload()
{
    TestSequence* sequence = _app->get_core_model()->get_test_sequence();
    if (!sequence || sequence->port_assignment_count() == 0) {
        _sequence = sequence;
        return;
    }
    beginInsertRows(QModelIndex(), 0, sequence->port_assignment_count() - 1);
    _sequence = sequence;
    endInsertRows();
}

bool PortAssignTableModel::is_input_signal(const std::string& port_path) const
{
    const TestVectorHeader* header = _sequence ? _sequence->header() : nullptr;
    for (int i = 0; header && i < header->input_count(); ++i)
        if (header->input_name(i) == port_path)
            return true;
    return false;
}

void PortAssignTableModel::add_port(int row, const std::string& port_path)
{
    if (!_sequence || row < 0 || row > rowCount())
        return;
    // The worker applies the assignments while a run goes on.
    if (_app->get_main_window()->refuse_while_running())
        return;
    if (is_input_signal(port_path)) {
        DisplayError("Signal Add Error",
                     "Signal '%s' already added as an input signal. Remove it from there first, before adding it as a "
                     "static port. Can't have both.",
                     port_path.c_str());
        return;
    }
    std::unique_ptr<PortAssignment> assignment;
    try {
        assignment = std::make_unique<PortAssignment>(port_path + "=U", "");
    } catch (const Error& error) {
        // A port name may hold "=", which an assignment line cannot.
        DisplayError("Port Add Error", "%s", error.message.c_str());
        return;
    }
    if (const LaidOutCircuit* root = _app->get_core_model()->get_root_circuit())
        assignment->bind(CircuitBindingLookup(*root));
    beginInsertRows(QModelIndex(), row, row);
    _sequence->insert_port_assignment(row, std::move(assignment));
    endInsertRows();
    _app->get_test_sequence_editor()->set_modified(true);
}
