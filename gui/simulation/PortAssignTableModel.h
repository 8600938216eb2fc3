#pragma once

#include "simulation/SequenceSideTableModel.h"

#include <string>

class Circuit;
class CoreModel;
class ShellHost;
class TestSequenceEditor;
class Port;
class TestSequence;

// The static ports of the test sequence: ports held at one value for the
// whole run. Columns "Port" (the dotted path in the root circuit), "Value"
// and "Comment", one row per assignment in the sequence's order.
//
// Every edit, insertion and removal marks the sequence modified, and none
// is made while a run goes on (see SequenceSideTableModel). Paths and values
// that a .tv file cannot carry are refused.
class PortAssignTableModel : public SequenceSideTableModel {
    Q_OBJECT

public:
    PortAssignTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // "Port": a path naming a port of the root circuit, which the assignment
    // is then bound to; "Value": levels or hexadecimal digits (fitting the
    // port, when it exists); "Comment": any text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Refuses during a run, a path that names no port of the circuit, one
    // the file cannot carry, an output (which a run cannot drive) or an
    // input column, and a value the port cannot take.
    std::optional<Refusal> cell_refusal(const QModelIndex& index, const QString& text) const override;

    // A new assignment of the port to U at `row`, bound to the root
    // circuit's port; refused while the port is an input column, for an
    // output, or when its path cannot be written. Gives whether it was added.
    bool add_port(int row, const std::string& port_path);
    bool remove_row(int row);
    bool is_input_signal(const std::string& port_path) const;
    // The root circuit's port at the row's stored path, or null.
    const Port* port_at(int row) const;
    // Whether a canonical value text (see `canonical_signal_text`) may stand
    // in the row: levels or digits, which must fit the row's port.
    bool accepts_value(int row, const std::string& text) const;

private:
    int _rows_of(const TestSequence& sequence) const override;
    std::optional<Refusal> _port_refusal(const std::string& path) const;
};
