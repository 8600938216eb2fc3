/*
 * Maps table columns to the device's Input ports by counting through its port list. The
 * constructor fixes the column count once, while cell and header reads search the ports of the
 * device they are handed.
 */
#include "tools/PldInputViewModel.h"

#include "Circuit/Port.h"
#include "Components/PLD/ATF22V10C.h"

namespace {

// The column-th Input port of the device, or null.
const Port* input_port(const ATF22V10C& device, int column)
{
    // The column is counted down at Input ports only, since && skips the decrement for others.
    // With ports Input, Output, Input and column 1, the first Input lowers it to 0 and the third
    // port is returned.
    for (const Port* port : device.get_ports())
        if (port->get_direction() == PortDirection::Input && column-- == 0)
            return port;
    return nullptr;
}

int input_count(const ATF22V10C& device)
{
    int count = 0;
    for (const Port* port : device.get_ports())
        count += port->get_direction() == PortDirection::Input ? 1 : 0;
    return count;
}

} // namespace

PldInputViewModel::PldInputViewModel(CoreModel& document, std::string device_path)
    : PldTableModel(document, std::move(device_path))
{
    // Without a device the table stays at zero rows and columns.
    if (const ATF22V10C* found = device())
        set_size(1, input_count(*found));
}

Qt::ItemFlags PldInputViewModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant PldInputViewModel::cell_text(const ATF22V10C& device, int, int column) const
{
    const Port* port = input_port(device, column);
    return port ? QVariant(QString::fromLatin1(port->get_value(current_time()).c_str())) : QVariant();
}

QVariant PldInputViewModel::header_text(const ATF22V10C& device, int section, Qt::Orientation orientation) const
{
    const Port* port = orientation == Qt::Horizontal ? input_port(device, section) : nullptr;
    return port ? QVariant(QString::fromStdString(port->name())) : QVariant();
}
