#pragma once

#include "tools/PldTableModel.h"

class Port;

// One row: the value of every Input pin of the device at the displayed time,
// headed by the pin's name, in the device's port order.
class PldInputViewModel : public PldTableModel {
public:
    PldInputViewModel(CoreModel& document, std::string device_path);

    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant cell_text(const ATF22V10C& device, int row, int column) const override;
    QVariant header_text(const ATF22V10C& device, int section, Qt::Orientation orientation) const override;
};
