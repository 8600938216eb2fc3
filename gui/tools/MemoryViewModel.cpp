/*
 * Presents a memory's cells as a Qt table and writes typed values back into them. data() and
 * setData() turn a row and column into a cell address with the same formula, look the memory up
 * again, and work at the document's current time. The row count is cached in _rows, set by the
 * constructor and afterwards changed only by refresh(), so views hear of a new size through a
 * model reset. Texts read outside a run are kept for memories without histories; data() answers
 * from them during a run and refresh() drops them once no run is in progress.
 */
#include "tools/MemoryViewModel.h"

#include "Components/Component.h"
#include "Components/Memories/GenericMemory.h"
#include "Support/HexText.h"
#include "Value.h"
#include "document/CoreModel.h"
#include "common/ShellHost.h"

#include <string_view>

namespace {

// The levels typed text may stand for once its digits and level letters are
// expanded; anything else in it refuses the whole text.
bool is_level_text(std::string_view levels)
{
    // The empty test is needed: find_first_not_of() also returns npos for an empty text, which
    // would then pass.
    return !levels.empty() && levels.find_first_not_of("LHuzxpn") == std::string_view::npos;
}

} // namespace

MemoryViewModel::MemoryViewModel(ShellHost& host, CoreModel& document, std::string memory_path)
    : _host(host), _document(document), _path(std::move(memory_path))
{
    // Whole rows are counted: 2048 cells give 128 rows. Without a memory the table starts with
    // none.
    if (const GenericMemory* found = memory())
        _rows = found->cell_count() / cells_per_row;
}

void MemoryViewModel::set_memory_path(std::string path)
{
    // No reset is signalled, because rows and kept texts still belong to the same memory.
    _path = std::move(path);
}

GenericMemory* MemoryViewModel::memory() const
{
    return dynamic_cast<GenericMemory*>(_document.component_at(_path));
}

int MemoryViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _rows;
}

int MemoryViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cells_per_row + 1;
}

QVariant MemoryViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > cells_per_row)
        return {};
    if (section == 0)
        return QStringLiteral("Address");
    // Section 1 is headed "0" and section 16 "F", the low digit of the address.
    return QString::asprintf("%X", section - 1);
}

Qt::ItemFlags MemoryViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() == 0)
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return _run_in_progress() ? shown : shown | Qt::ItemIsEditable;
}

QVariant MemoryViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows || index.column() > cells_per_row)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return QString::asprintf("%04X", index.row() * cells_per_row);
    const GenericMemory* found = memory();
    // Column 0 holds the address, hence the - 1: row 2, column 5 is cell 2 * 16 + 5 - 1 = 36,
    // hexadecimal 24.
    const int address = index.row() * cells_per_row + index.column() - 1;
    if (!found || address >= found->cell_count())
        return {};
    if (found->cells_have_history())
        return _cell_text(*found, address);
    // A cell that was not read before the run has no entry and shows an empty text.
    if (_run_in_progress())
        return _shown_outside_runs.value(address);
    const QString text = _cell_text(*found, address);
    _shown_outside_runs.insert(address, text);
    return text;
}

QString MemoryViewModel::_cell_text(const GenericMemory& memory, int address) const
{
    const Value value = memory.read_cell(address, _current_time());
    // One digit stands for four bits, so an 8-bit cell holding ten reads "0A".
    const int digits = memory.bits_per_cell() / 4;
    if (value.is_defined())
        return QString::asprintf("%0*X", digits, static_cast<unsigned>(value.to_int()));
    if (value.is_all_undefined())
        return QString(digits, QLatin1Char('U'));
    return QString::fromLatin1(value.c_str());
}

bool MemoryViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The run is tested here as well as in flags(), since a cell editor opened before the run may
    // commit during it.
    if (role != Qt::EditRole || !index.isValid() || index.column() < 1 || index.column() > cells_per_row ||
        index.row() >= _rows || _run_in_progress())
        return false;
    GenericMemory* found = memory();
    const int address = index.row() * cells_per_row + index.column() - 1;
    if (!found || address >= found->cell_count())
        return false;
    std::string levels = hex_to_binary(value.toString().toUpper().toStdString());
    if (!is_level_text(levels))
        return false;
    const auto width = static_cast<std::size_t>(found->bits_per_cell());
    // The high levels stand first, so the surplus is cut from the front: "1A5" typed into an 8-bit
    // cell leaves A5.
    if (levels.size() > width)
        levels.erase(0, levels.size() - width);
    found->write_cell(Value(levels, static_cast<int>(width)), address, _current_time());
    // The kept text is dropped before the signal, so the view's next read takes the new value from
    // the memory.
    _shown_outside_runs.remove(address);
    emit dataChanged(index, index);
    return true;
}

void MemoryViewModel::refresh()
{
    if (!_run_in_progress())
        _shown_outside_runs.clear();
    const GenericMemory* found = memory();
    // With no memory found the row count stays, so the table keeps its shape with blank cells.
    const int rows = found ? found->cell_count() / cells_per_row : _rows;
    if (rows != _rows) {
        beginResetModel();
        _rows = rows;
        endResetModel();
        return;
    }
    // An empty table has no last row to name in the signal.
    if (_rows > 0)
        emit dataChanged(index(0, 0), index(_rows - 1, cells_per_row));
}

int MemoryViewModel::_current_time() const
{
    return _document.get_time_keeper().get_current_time();
}

bool MemoryViewModel::_run_in_progress() const
{
    return _host.is_running();
}
