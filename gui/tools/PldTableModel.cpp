/*
 * Answers a view's reads for a table whose size was fixed beforehand. Each read checks the range,
 * handles alignment, looks up the device by path and then passes the work to the subclass's
 * cell_text, cell_data or header_text. Those hooks therefore get an existing device and a position
 * inside the table.
 */
#include "tools/PldTableModel.h"

#include "Components/PLD/ATF22V10C.h"
#include "document/CoreModel.h"

PldTableModel::PldTableModel(CoreModel& document, std::string device_path)
    : _document(document), _path(std::move(device_path))
{
}

void PldTableModel::set_size(int rows, int columns)
{
    // No signal tells a view about the new size, so this has to run before a view uses the model.
    _rows = rows;
    _columns = columns;
}

ATF22V10C* PldTableModel::device() const
{
    return dynamic_cast<ATF22V10C*>(_document.component_at(_path));
}

int PldTableModel::current_time() const
{
    return _document.get_time_keeper().get_current_time();
}

int PldTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : _rows;
}

int PldTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _columns;
}

QVariant PldTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows || index.column() >= _columns)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const ATF22V10C* found = device();
    if (!found)
        return {};
    if (role == Qt::DisplayRole)
        return cell_text(*found, index.row(), index.column());
    return cell_data(*found, index.row(), index.column(), role);
}

QVariant PldTableModel::cell_data(const ATF22V10C&, int, int, int) const
{
    return {};
}

QVariant PldTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int count = orientation == Qt::Horizontal ? _columns : _rows;
    if (section < 0 || section >= count)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const ATF22V10C* found = device();
    if (role != Qt::DisplayRole || !found)
        return {};
    return header_text(*found, section, orientation);
}

bool PldTableModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

void PldTableModel::refresh()
{
    // An empty table has no corner cells to name in the signal.
    if (_rows > 0 && _columns > 0)
        emit dataChanged(index(0, 0), index(_rows - 1, _columns - 1));
}
