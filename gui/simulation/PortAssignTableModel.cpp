/*
 * Presents the sequence's fixed port assignments as an editable table and checks changes before
 * they reach the sequence. Rows are read through _sequence(), which is null while the base class
 * hides the table; rowCount() is then 0, so the row range checks also guard against a null
 * sequence. A cell edit passes cell_refusal, is stored, is announced to the views and ends in
 * _mark_modified, which drops the old results too. Adding and removing rows follow the same path
 * with their own checks.
 */
#include "simulation/PortAssignTableModel.h"

#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "common/ShellHost.h"
#include "document/SignalValueText.h"
#include "simulation/CellRefusals.h"
#include "simulation/TestSequenceEditor.h"

#include <memory>
#include <optional>

namespace {

// The order must match the captions given to the base class in the constructor; column_count is
// the bound for valid columns.
enum Column { port_column, value_column, comment_column, column_count };

// A port is either driven by the vectors or held here, never both.
Refusal already_an_input(const std::string& path)
{
    return {"Signal Add Error", format_message("Signal '%s' already added as an input signal. Remove it from there "
                                               "first, before adding it as a static port. Can't have both.",
                                               excerpt_for_message(path).c_str())};
}

} // namespace

PortAssignTableModel::PortAssignTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor)
    : SequenceSideTableModel(host, document, editor,
                             {QStringLiteral("Port"), QStringLiteral("Value"), QStringLiteral("Comment")})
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

// Looks the path up anew on each call, so the answer follows the present circuit. Null means no
// circuit, a row out of range or a path that names no port.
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
        // The port's width is needed to format the value; without a port the stored text is shown
        // as it is.
        if (const Port* port = port_at(index.row()))
            return format_signal_value(value, static_cast<unsigned>(port->width()), _editor.show_hex());
        return value;
    }
    default:
        return QString::fromStdString(assignment.comment_text());
    }
}

// Checks the form of the text first and its fit to the port second. A row whose port is not found
// has no width or direction to check against, so the form alone decides.
bool PortAssignTableModel::accepts_value(int row, const std::string& text) const
{
    if (!is_assignment_value_text(text))
        return false;
    const Port* port = port_at(row);
    return !port || signal_accepts_text(*port, text, TypedLevels::of_static_port(port->get_direction()));
}

std::optional<Refusal> PortAssignTableModel::cell_refusal(const QModelIndex& index, const QString& text) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count)
        return std::nullopt;
    // Comes before the column checks, so that during a run even a comment, which is otherwise
    // taken unchecked, is refused.
    if (_host.is_running())
        return simulation_running();
    const std::string typed = text.toUtf8().toStdString();
    if (index.column() == port_column)
        return _port_refusal(typed);
    // The check uses the canonical text, the same form setData stores, while the refusal below
    // quotes what the user typed.
    if (index.column() != value_column || accepts_value(index.row(), canonical_signal_text(text).toStdString()))
        return std::nullopt;
    const Port* port = port_at(index.row());
    // accepts_value also refuses malformed text in a row without a port; the message then gets an
    // empty name, width 0 and the direction Output as fillers.
    return not_a_value(typed, port ? _sequence()->port_assignment(index.row()).port_name() : std::string(),
                       port ? port->width() : 0,
                       TypedLevels::of_static_port(port ? port->get_direction() : PortDirection::Output));
}

// Goes from the general to the particular: the port must exist, its path must be writable as a
// line, it must be drivable, and it must not be an input column already. The first failure is the
// one reported.
std::optional<Refusal> PortAssignTableModel::_port_refusal(const std::string& path) const
{
    const Circuit* root = _root();
    const Port* port = root ? root->find_port_by_path(path) : nullptr;
    if (!port)
        return Refusal{"Signal Add Error", format_user_message("There is no port '%s' in the circuit.",
                                                               excerpt_for_message(path).c_str())};
    try {
        check_line_path("port", path);
    } catch (const Error& error) {
        return Refusal{"Signal Add Error", error.message};
    }
    if (std::optional<Refusal> refusal = not_drivable(*port, path, "Signal Add Error"))
        return refusal;
    if (is_input_signal(path))
        return already_an_input(path);
    return std::nullopt;
}

bool PortAssignTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() >= column_count)
        return false;
    // Repeats the check for callers that set a cell without going through the delegate; past this
    // point the edit is known to be allowed.
    if (const std::optional<Refusal> refusal = cell_refusal(index, value.toString()))
        return _refuse(*refusal);
    PortAssignment& assignment = _sequence()->port_assignment(index.row());
    const std::string text = value.toString().toUtf8().toStdString();
    switch (index.column()) {
    case port_column:
        // The assignment follows the port the user chose from now on, also
        // through later renames.
        assignment.set_port_name(text);
        break;
    case value_column:
        assignment.set_value(canonical_signal_text(value.toString()).toStdString());
        break;
    default:
        assignment.set_comment_text(text);
        break;
    }
    emit dataChanged(index, index);
    _mark_modified();
    return true;
}

bool PortAssignTableModel::is_input_signal(const std::string& port_path) const
{
    const TestSequence* sequence = _sequence();
    // Without a sequence or a header the loop does not run, and no path counts as an input. Names
    // are compared as exact text.
    const TestVectorHeader* header = sequence ? sequence->header() : nullptr;
    for (int i = 0; header && i < header->input_count(); ++i)
        if (header->input_name(i) == port_path)
            return true;
    return false;
}

bool PortAssignTableModel::add_port(int row, const std::string& port_path)
{
    TestSequence* sequence = _sequence();
    // A row equal to rowCount() is allowed and appends, unlike in remove_row. The run check stands
    // last because it reports to the host, which a call with a bad row should not cause.
    if (!sequence || row < 0 || row > rowCount() || _refuse_while_running())
        return false;
    if (is_input_signal(port_path))
        return _refuse(already_an_input(port_path));
    const Circuit* root = _root();
    // Only a path that resolves to a port can be tested for being drivable; one that does not
    // resolve passes on to the path check below.
    if (const Port* port = root ? root->find_port_by_path(port_path) : nullptr)
        if (const std::optional<Refusal> refusal = not_drivable(*port, port_path, "Signal Add Error"))
            return _refuse(*refusal);
    std::unique_ptr<PortAssignment> assignment;
    try {
        check_line_path("port", port_path);
        // The text is the path with the starting value U, so the path "top.a" gives "top.a=U".
        // Building it before beginInsertRows means that an Error leaves both the rows and the
        // sequence untouched.
        assignment = std::make_unique<PortAssignment>(port_path + "=U", "");
    } catch (const Error& error) {
        return _refuse({"Signal Add Error", error.message});
    }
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
