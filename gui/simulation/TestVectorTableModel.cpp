#include "simulation/TestVectorTableModel.h"

#include "Circuit/Port.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "simulation/TestSequenceEditor.h"

namespace {

// The placeholder column of a new sequence, until a real signal stands
// beside it.
const char* const example_title = "<example>";

} // namespace

TestVectorTableModel::TestVectorTableModel(GuiApp* app) : _app(app) {}

TestSequence* TestVectorTableModel::_sequence() const
{
    CoreModel* document = _app->get_core_model();
    return document ? document->get_test_sequence() : nullptr;
}

int TestVectorTableModel::vector_count() const
{
    const TestSequence* sequence = _sequence();
    return sequence ? sequence->vector_count() : 0;
}

int TestVectorTableModel::grid_column_count() const
{
    const TestSequence* sequence = _sequence();
    return sequence && sequence->header() ? sequence->header()->column_count() : 0;
}

int TestVectorTableModel::rowCount(const QModelIndex&) const
{
    return vector_count();
}

int TestVectorTableModel::columnCount(const QModelIndex&) const
{
    return grid_column_count();
}

std::string TestVectorTableModel::column_title(int column) const
{
    const TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header())
        return "-";
    if (column == sequence->header()->separator_column())
        return "+\u0394T";
    return sequence->header()->column_title(column);
}

QVariant TestVectorTableModel::data(const QModelIndex& index, int role) const
{
    const TestSequence* sequence = _sequence();
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !sequence || !sequence->header() ||
        index.row() < 0 || index.row() >= sequence->vector_count())
        return {};
    const TestVectorHeader& header = *sequence->header();
    const TestVector& vector = sequence->vector(index.row());
    const int column = index.column();
    std::string text;
    if (header.is_time_column(column))
        text = format_time(vector.time(), 0);
    else if (header.is_input_column(column) && header.input_index(column) < vector.input_count())
        text = vector.inputs()[header.input_index(column)].text;
    else if (column == header.separator_column())
        text = format_time(vector.delta_time(), 0);
    else if (header.is_output_column(column) && header.output_index(column) < vector.output_count())
        text = vector.outputs()[header.output_index(column)].text;
    else if (header.is_comment_column(column))
        text = vector.comment_text();
    return QString::fromStdString(text);
}

QVariant TestVectorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(section);
    return QString::fromStdString(column_title(section));
}

void TestVectorTableModel::insert_signal(int column, const std::string& name, const std::string& bound_id,
                                         bool is_net)
{
    // The worker compares against the sequence while a run goes on.
    if (_app->get_main_window()->refuse_while_running())
        return;
    TestSequence* sequence = _sequence();
    // Signals stand between the time column and the comment column.
    if (!sequence || !sequence->header() || column < 1 || column >= grid_column_count())
        return;
    beginInsertColumns(QModelIndex(), column, column);
    sequence->insert_column(column, name, bound_id, is_net);
    endInsertColumns();
    _drop_example_columns();
    _mark_modified();
    _app->get_test_sequence_editor()->update_input_output_header();
}

void TestVectorTableModel::_drop_example_columns()
{
    const TestVectorHeader* header = _sequence()->header();
    const int inputs = header->input_count();
    const int outputs = header->output_count();
    // From the right, so that a removal moves no column still to be looked at.
    for (int column = grid_column_count() - 1; column >= 1; --column) {
        if (header->column_title(column) != example_title)
            continue;
        if ((header->is_input_column(column) && inputs > 1) || (header->is_output_column(column) && outputs > 1))
            remove_signal(column);
    }
}

void TestVectorTableModel::add_port_signal(int column, const std::string& name, const Port* port)
{
    const TestSequence* sequence = _sequence();
    if (!sequence || !port)
        return;
    for (const auto& assignment : sequence->port_assignments()) {
        if (assignment->bound_id() == port->id()) {
            DisplayError("Port Add Error",
                         "Port '%s' is already added as a static port. Remove it from that list first, can't have "
                         "both.",
                         port->name().c_str());
            return;
        }
    }
    insert_signal(column, name, port->id(), false);
}

void TestVectorTableModel::remove_signal(int column)
{
    if (_app->get_main_window()->refuse_while_running())
        return;
    TestSequence* sequence = _sequence();
    const TestVectorHeader* header = sequence ? sequence->header() : nullptr;
    if (!header || (!header->is_input_column(column) && !header->is_output_column(column)))
        return;
    beginRemoveColumns(QModelIndex(), column, column);
    sequence->remove_column(column);
    endRemoveColumns();
    _mark_modified();
    _app->get_test_sequence_editor()->update_input_output_header();
}

void TestVectorTableModel::_mark_modified()
{
    _app->get_test_sequence_editor()->set_modified(true);
}
