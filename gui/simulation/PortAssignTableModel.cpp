#include "simulation/PortAssignTableModel.h"

#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "Verification/CircuitBindingLookup.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "common/MessageBoxes.h"
#include "document/SignalValueText.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"

#include <memory>

namespace {

enum Column { port_column, value_column, comment_column, column_count };

} // namespace

PortAssignTableModel::PortAssignTableModel(GuiApp* app)
    : SequenceSideTableModel(app, {QStringLiteral("Port"), QStringLiteral("Value"), QStringLiteral("Comment")})
{
}

int PortAssignTableModel::_rows_of(const TestSequence& sequence) const
{
    return sequence.port_assignment_count();
}

Qt::ItemFlags PortAssignTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

const Port* PortAssignTableModel::port_at(int row) const
{
    const Circuit* root = _root();
    if (!root || row < 0 || row >= rowCount())
        return nullptr;
    return root->find_port_by_path(_sequence()->port_assignment(row).port_name());
}

QVariant PortAssignTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignBaseline);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const PortAssignment& assignment = _sequence()->port_assignment(index.row());
    switch (index.column()) {
    case port_column:
        return QString::fromStdString(assignment.port_name());
    case value_column: {
        const QString value = QString::fromStdString(assignment.value());
        if (const Port* port = port_at(index.row()))
            return format_signal_value(value, static_cast<unsigned>(port->width()),
                                       _app->get_test_sequence_editor()->show_hex());
        return value;
    }
    default:
        return QString::fromStdString(assignment.comment_text());
    }
}

bool PortAssignTableModel::accepts_value(int row, const std::string& text) const
{
    if (!is_cell_text(text))
        return false;
    const Port* port = port_at(row);
    return !port || signal_accepts_text(*port, text, port->get_direction());
}

bool PortAssignTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() >= column_count)
        return false;
    if (_refuse_while_running())
        return false;
    const int row = index.row();
    PortAssignment& assignment = _sequence()->port_assignment(row);
    const std::string text = value.toString().toUtf8().toStdString();
    switch (index.column()) {
    case port_column:
        if (!_sets_port(row, text))
            return false;
        break;
    case value_column: {
        const std::string canonical = canonical_signal_text(value.toString()).toStdString();
        if (!accepts_value(row, canonical))
            return false;
        assignment.set_value(canonical);
        break;
    }
    default:
        assignment.set_comment_text(text);
        break;
    }
    emit dataChanged(index, index);
    _mark_modified();
    return true;
}

// The assignment follows the port the user chose from now on, also through
// later renames: it is bound to that port's id.
bool PortAssignTableModel::_sets_port(int row, const std::string& path)
{
    const Circuit* root = _root();
    if (!root || !root->find_port_by_path(path))
        return false;
    try {
        check_line_path("port", path);
    } catch (const Error& error) {
        DisplayError("Signal Add Error", "%s", error.message.c_str());
        return false;
    }
    if (is_input_signal(path)) {
        DisplayError("Signal Add Error",
                     "Signal '%s' already added as an input signal. Remove it from there first, before adding it as a "
                     "static port. Can't have both.",
                     path.c_str());
        return false;
    }
    PortAssignment& assignment = _sequence()->port_assignment(row);
    assignment.set_port_name(path);
    assignment.bind(CircuitBindingLookup(*root));
    return true;
}

bool PortAssignTableModel::is_input_signal(const std::string& port_path) const
{
    const TestSequence* sequence = _sequence();
    const TestVectorHeader* header = sequence ? sequence->header() : nullptr;
    for (int i = 0; header && i < header->input_count(); ++i)
        if (header->input_name(i) == port_path)
            return true;
    return false;
}

bool PortAssignTableModel::add_port(int row, const std::string& port_path)
{
    TestSequence* sequence = _sequence();
    if (!sequence || row < 0 || row > rowCount() || _refuse_while_running())
        return false;
    if (is_input_signal(port_path)) {
        DisplayError("Signal Add Error",
                     "Signal '%s' already added as an input signal. Remove it from there first, before adding it as a "
                     "static port. Can't have both.",
                     port_path.c_str());
        return false;
    }
    std::unique_ptr<PortAssignment> assignment;
    try {
        check_line_path("port", port_path);
        assignment = std::make_unique<PortAssignment>(port_path + "=U", "");
    } catch (const Error& error) {
        DisplayError("Signal Add Error", "%s", error.message.c_str());
        return false;
    }
    if (const Circuit* root = _root())
        assignment->bind(CircuitBindingLookup(*root));
    beginInsertRows(QModelIndex(), row, row);
    sequence->insert_port_assignment(row, std::move(assignment));
    endInsertRows();
    _mark_modified();
    return true;
}

bool PortAssignTableModel::remove_row(int row)
{
    TestSequence* sequence = _sequence();
    if (!sequence || row < 0 || row >= rowCount() || _refuse_while_running())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    sequence->remove_port_assignment(row);
    endRemoveRows();
    _mark_modified();
    return true;
}

void PortAssignTableModel::follow_circuit_changes()
{
    TestSequence* sequence = _sequence();
    const Circuit* root = _root();
    if (!sequence || !root || _app->get_simulation_control()->is_running())
        return;
    for (int row = rowCount() - 1; row >= 0; --row) {
        PortAssignment& assignment = sequence->port_assignment(row);
        if (root->find_port_by_path(assignment.port_name()) || assignment.bound_id().empty())
            continue;
        const std::string path = root->port_path_from_id(assignment.bound_id());
        if (path.empty()) {
            remove_row(row);
            continue;
        }
        try {
            check_line_path("port", path);
        } catch (const Error&) {
            continue;
        }
        assignment.set_port_name(path);
        emit dataChanged(index(row, port_column), index(row, value_column));
    }
    // Ports still found by name may have new ids (an undo rebuilds the
    // circuit): the next rename must find them by the new one.
    const CircuitBindingLookup lookup(*root);
    for (const auto& assignment : sequence->port_assignments())
        assignment->bind(lookup);
}
