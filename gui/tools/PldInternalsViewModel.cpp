/*
 * Lays out the device's output cells as columns and four of their signals as rows. The constructor
 * records how many combinatorial and registered cells there are, and _cell turns a column into a
 * cell by those counts after checking that the device still has them. Flags, text and background
 * all ask _is_combinatorial_register, so they agree on which cells are blanked out.
 */
#include "tools/PldInternalsViewModel.h"

#include "Circuit/Port.h"
#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/PldOutputPin.h"
#include "Components/PLD/RegisterOLMC.h"

#include <QColor>

#include <array>

namespace {

// The order must match the Row enum, whose values index this array.
const std::array<const char*, PldInternalsViewModel::row_count> row_names{"I.Expr.", "Register", "Tristate",
                                                                          "Out Pin"};

QString levels(const Value& value)
{
    return QString::fromLatin1(value.c_str());
}

} // namespace

PldInternalsViewModel::PldInternalsViewModel(CoreModel& document, std::string device_path)
    : PldTableModel(document, std::move(device_path))
{
    if (const ATF22V10C* found = device()) {
        _combinatorial_count = static_cast<int>(found->combinatorial_olmcs().size());
        _registered_count = static_cast<int>(found->registered_olmcs().size());
        set_size(row_count, _combinatorial_count + _registered_count);
    }
}

const OLMC* PldInternalsViewModel::_cell(const ATF22V10C& device, int column) const
{
    const auto& combinatorial = device.combinatorial_olmcs();
    const auto& registered = device.registered_olmcs();
    // Both counts are compared, not just their sum: if 4 and 6 cells became 5 and 5, there would
    // still be ten columns, but column 4 would change its kind.
    if (static_cast<int>(combinatorial.size()) != _combinatorial_count ||
        static_cast<int>(registered.size()) != _registered_count)
        return nullptr;
    if (column < _combinatorial_count)
        return combinatorial[static_cast<std::size_t>(column)];
    // With 3 combinatorial cells, column 5 is the registered cell at index 2.
    return registered[static_cast<std::size_t>(column - _combinatorial_count)];
}

bool PldInternalsViewModel::_is_combinatorial_register(int row, int column) const
{
    return row == register_row && column < _combinatorial_count;
}

Qt::ItemFlags PldInternalsViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Leaving out ItemIsEnabled is what disables the cell.
    if (_is_combinatorial_register(index.row(), index.column()))
        return Qt::ItemIsSelectable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant PldInternalsViewModel::cell_text(const ATF22V10C& device, int row, int column) const
{
    const OLMC* cell = _cell(device, column);
    if (!cell || _is_combinatorial_register(row, column))
        return {};
    const int time = current_time();
    switch (row) {
    case expression_row:
        // Peeking matters here: a repaint may read this at any moment and must leave the cell's
        // history alone.
        return levels(cell->peek_signal_value(time));
    case register_row:
        return levels(cell->output_value(time));
    case tristate_row:
        return levels(cell->output_enable_value(time));
    case pin_row:
        return levels(cell->output_pin()->get_value(time));
    default:
        return {};
    }
}

QVariant PldInternalsViewModel::cell_data(const ATF22V10C&, int row, int column, int role) const
{
    if (role == Qt::BackgroundRole && _is_combinatorial_register(row, column))
        return QColor(224, 224, 224);
    return {};
}

QVariant PldInternalsViewModel::header_text(const ATF22V10C& device, int section, Qt::Orientation orientation) const
{
    // The section needs no check, because headerData has already limited it to the table's rows.
    if (orientation == Qt::Vertical)
        return QString::fromLatin1(row_names[static_cast<std::size_t>(section)]);
    const OLMC* cell = _cell(device, section);
    return cell ? QVariant(QString::fromStdString(cell->pin_name())) : QVariant();
}
