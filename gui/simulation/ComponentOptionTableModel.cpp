/*
 * Presents the sequence's nested options, lines that each hold several parameters, as one flat
 * table. No row is stored: locate() turns a row into a line and an option by counting through the
 * sequence, and _first_row() goes the other way, so a location holds only until the next edit.
 * Typed edits arrive in setData, which asks cell_refusal before it writes; add_component and
 * remove_row check for a run themselves. A change is announced to the views first and then marks
 * the sequence modified.
 */
#include "simulation/ComponentOptionTableModel.h"

#include "Circuit/Circuit.h"
#include "Components/ComponentTypeTable.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "common/ShellHost.h"

#include <memory>

namespace {

enum Column { component_column, key_column, value_column, comment_column, column_count };

// A parameter chosen anew starts from the component's own value.
const char* const default_value = "<default>";

// The checks report a bad text by throwing; this turns the throw into a plain answer, so that
// add_component can fall back to a placeholder instead of refusing the whole line.
bool can_carry(void (*check)(const std::string&), const std::string& text)
{
    try {
        check(text);
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

ComponentOptionTableModel::ComponentOptionTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor)
    : SequenceSideTableModel(host, document, editor,
                             {QStringLiteral("Component"), QStringLiteral("Parameter"), QStringLiteral("Value"),
                              QStringLiteral("Comment")})
{
}

// A line without options adds nothing here and is skipped by locate(), so the two agree on which
// rows exist.
int ComponentOptionTableModel::_rows_of(const TestSequence& sequence) const
{
    int rows = 0;
    for (int line = 0; line < sequence.component_options_count(); ++line)
        rows += sequence.component_options(line).option_count();
    return rows;
}

Qt::ItemFlags ComponentOptionTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == component_column)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

std::optional<ComponentOptionTableModel::Location> ComponentOptionTableModel::locate(int row) const
{
    const TestSequence* sequence = _sequence();
    if (!sequence || row < 0)
        return std::nullopt;
    for (int line = 0; line < sequence->component_options_count(); ++line) {
        const int count = sequence->component_options(line).option_count();
        if (row < count)
            return Location{line, row};
        row -= count;
    }
    return std::nullopt;
}

int ComponentOptionTableModel::_first_row(int line) const
{
    int row = 0;
    for (int before = 0; before < line; ++before)
        row += _sequence()->component_options(before).option_count();
    return row;
}

void ComponentOptionTableModel::_announce_line(int line, int column)
{
    // An empty line has no rows, and the range below would end one row before it starts.
    const int count = _sequence()->component_options(line).option_count();
    if (count == 0)
        return;
    const int first = _first_row(line);
    emit dataChanged(index(first, column), index(first + count - 1, column));
}

QVariant ComponentOptionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= column_count || !_sequence())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignBaseline);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const std::optional<Location> at = locate(index.row());
    if (!at)
        return QString();
    const ComponentOptions& line = _sequence()->component_options(at->line);
    switch (index.column()) {
    case component_column:
        return QString::fromStdString(line.component_name());
    case key_column:
        return QString::fromStdString(line.option_name(at->option));
    case value_column:
        return QString::fromStdString(line.option_value(at->option));
    default:
        return QString::fromStdString(line.comment_text());
    }
}

std::optional<Refusal> ComponentOptionTableModel::cell_refusal(const QModelIndex& index, const QString& text) const
{
    const std::optional<Location> at = locate(index.row());
    // None here means only that there is nothing to say about the cell; setData turns the same
    // cells away by itself.
    if (!index.isValid() || index.column() < key_column || index.column() >= column_count || !at)
        return std::nullopt;
    if (_host.is_running())
        return simulation_running();
    std::string typed = text.toUtf8().toStdString();
    try {
        // An empty or unchanged key is not checked, because setData writes nothing for it.
        if (index.column() == key_column && !_leaves_key(*at, typed)) {
            check_option_key(typed);
        } else if (index.column() == value_column) {
            // Judged as setData will store it: " 5 " is checked as "5".
            trim(typed);
            check_option_value(typed);
        }
    } catch (const Error& error) {
        return Refusal{index.column() == key_column ? "Parameter Name Error" : "Parameter Value Error", error.message};
    }
    return std::nullopt;
}

// The combo box confirms what it shows, also when it offers nothing.
bool ComponentOptionTableModel::_leaves_key(const Location& at, const std::string& key) const
{
    return key.empty() || key == _sequence()->component_options(at.line).option_name(at.option);
}

bool ComponentOptionTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() < key_column || index.column() >= column_count)
        return false;
    const std::optional<Location> at = locate(index.row());
    if (!at)
        return false;
    if (const std::optional<Refusal> refusal = cell_refusal(index, value.toString()))
        return _refuse(*refusal);
    ComponentOptions& line = _sequence()->component_options(at->line);
    std::string text = value.toString().toUtf8().toStdString();
    switch (index.column()) {
    case key_column:
        // Left before the sequence is marked modified, so confirming the same name does not count
        // as an edit.
        if (_leaves_key(*at, text))
            return false;
        _sets_key(index.row(), *at, text);
        break;
    case value_column:
        trim(text);
        line.set_option(line.option_name(at->option), text);
        emit dataChanged(index, index);
        break;
    default:
        line.set_comment_text(text);
        _announce_line(at->line, comment_column);
        break;
    }
    _mark_modified();
    return true;
}

// Replaces the key by removing the old option and setting the new one. Since options are shown in
// key order, the row may move or merge with another, and which of these happens must be known
// before the first change, as a reset has to be opened ahead of it.
void ComponentOptionTableModel::_sets_key(int row, const Location& at, const std::string& key)
{
    ComponentOptions& line = _sequence()->component_options(at.line);
    const std::string old_key = line.option_name(at.option);
    // The row keeps its place unless the key is one the line has already
    // (two rows become one) or sorts past a neighbour.
    int place = 0;
    // Counts the other keys that sort before the new one, which is the index the new key will get.
    // With keys a, c, e, renaming c (index 1) to d counts only a, so the row stays at 1; renaming
    // it to f counts a and e, gives 2 and needs a reset.
    for (const auto& entry : line.options())
        place += entry.first != old_key && entry.first < key ? 1 : 0;
    // The count finds a merge even where the place is unchanged: with keys a and b, renaming a to
    // b gives place 0, yet one of the two rows disappears.
    const bool reshaped = line.options().count(key) != 0 || place != at.option;
    if (reshaped)
        beginResetModel();
    line.remove_option(old_key);
    line.set_option(key, default_value);
    if (reshaped)
        endResetModel();
    else
        emit dataChanged(index(row, key_column), index(row, value_column));
}

// Removes one parameter, and announces exactly one row whether or not its line goes too.
bool ComponentOptionTableModel::remove_row(int row)
{
    const std::optional<Location> at = locate(row);
    if (!at || _refuse_while_running())
        return false;
    TestSequence& sequence = *_sequence();
    ComponentOptions& line = sequence.component_options(at->line);
    beginRemoveRows(QModelIndex(), row, row);
    line.remove_option(line.option_name(at->option));
    // Left in the sequence, an emptied line would have no row through which it could be reached
    // again.
    if (line.option_count() == 0)
        sequence.remove_component_options(&line);
    endRemoveRows();
    _mark_modified();
    return true;
}

bool ComponentOptionTableModel::add_component(int row, const std::string& component_path)
{
    TestSequence* sequence = _sequence();
    const Circuit* root = _root();
    if (!sequence || !root || _refuse_while_running())
        return false;
    const Component* component = root->find_component_by_path(component_path);
    std::unique_ptr<ComponentOptions> line;
    // The line is built before any insertion is announced, so a refusal leaves the table as it
    // was. A missing component is thrown as well, to share the one way of reporting.
    try {
        if (!component)
            throw Error("There is no component '%s' in the circuit.", excerpt_for_message(component_path).c_str());
        check_line_path("component", component_path);
        line = std::make_unique<ComponentOptions>(component_path + "()", "");
    } catch (const Error& error) {
        return _refuse({"Component Add Error", error.message});
    }
    const ParaMap defaults = component_default_options(component->get_type());
    // Only the first default in key order is considered. A key the file cannot carry is treated
    // like having no defaults, while a value it cannot carry costs only the value, which becomes
    // "<default>".
    if (defaults.size() == 0 || !can_carry(check_option_key, defaults.map().begin()->first)) {
        line->set_option("<key>", "<value>");
    } else {
        const auto& [key, value] = *defaults.map().begin();
        line->set_option(key, can_carry(check_option_value, value) ? value : default_value);
    }
    const std::optional<Location> at = locate(row);
    const int line_index = at ? at->line : sequence->component_options_count();
    const int first = at ? _first_row(at->line) : rowCount();
    beginInsertRows(QModelIndex(), first, first);
    sequence->insert_component_options(line_index, std::move(line));
    endInsertRows();
    _mark_modified();
    return true;
}

// Looks the component up by its path on each call, so the answer follows the circuit as it is now.
std::vector<std::string> ComponentOptionTableModel::parameter_names(int row) const
{
    const std::optional<Location> at = locate(row);
    const Circuit* root = _root();
    if (!at || !root)
        return {};
    const std::string& path = _sequence()->component_options(at->line).component_name();
    const Component* component = root->find_component_by_path(path);
    if (!component || dynamic_cast<const Circuit*>(component))
        return {};
    return component->parameter_names();
}
