#pragma once

#include "tools/PldTableModel.h"

class OLMC;

// One column per output cell of the device, the combinatorial cells first,
// then the registered ones, each headed by its output pin's name; the rows
// are the cell's expression ("I.Expr."), its register, its output enable
// ("Tristate", H without an enable equation) and its output pin, at the
// displayed time. The "Register" cell of a combinatorial cell is empty,
// grey and disabled.
//
// The expression is read without recording it: the cell's history is what
// the simulation computed, and feedback terms read it.
class PldInternalsViewModel : public PldTableModel {
public:
    enum Row { expression_row, register_row, tristate_row, pin_row, row_count };

    PldInternalsViewModel(CoreModel& document, std::string device_path);

    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant cell_text(const ATF22V10C& device, int row, int column) const override;
    QVariant cell_data(const ATF22V10C& device, int row, int column, int role) const override;
    QVariant header_text(const ATF22V10C& device, int section, Qt::Orientation orientation) const override;
    // The cell of the column, or null when the device no longer has the
    // cells the table was made for.
    const OLMC* _cell(const ATF22V10C& device, int column) const;
    bool _is_combinatorial_register(int row, int column) const;

    int _combinatorial_count = 0;
    int _registered_count = 0;
};
