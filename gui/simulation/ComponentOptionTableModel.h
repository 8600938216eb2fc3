#pragma once

#include "simulation/SequenceSideTableModel.h"

#include <optional>
#include <string>
#include <vector>

class Circuit;
class ComponentOptions;
class CoreModel;
class ShellHost;
class TestSequenceEditor;
class TestSequence;

// The parameter overrides of the test sequence: for each options line (a
// component and the parameters a run gives it), one row per parameter in
// key order. Columns "Component" (the line's dotted path, not editable),
// "Parameter", "Value" and "Comment" (the line's, shown on each of its rows).
//
// Every edit, insertion and removal marks the sequence modified, and none
// is made while a run goes on (see SequenceSideTableModel). Keys and values
// that a .tv file cannot carry are refused.
class ComponentOptionTableModel : public SequenceSideTableModel {
    Q_OBJECT

public:
    // Where a row is: its options line and the parameter's index in it.
    struct Location {
        int line;
        int option;
    };

    ComponentOptionTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // "Parameter": another key, whose value starts as "<default>"; an empty
    // or unchanged name changes nothing. A key the line already has merges
    // the two rows, and a new key may sort elsewhere: the model is then
    // reset. "Value": trimmed. "Comment": the whole line's.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Refuses during a run, and a parameter name or value the file cannot
    // carry.
    std::optional<Refusal> cell_refusal(const QModelIndex& index, const QString& text) const override;

    // None past the last row.
    std::optional<Location> locate(int row) const;

    // The line goes with its last parameter.
    bool remove_row(int row);
    // A new line for the component at the path, set to the first of its
    // type's default parameters ("<key>" = "<value>" for a type without
    // any), placed before the line that holds `row`, or after the last line
    // for a row past the end. A path naming no component, or one the file
    // cannot carry, is refused.
    bool add_component(int row, const std::string& component_path);
    // What the row's component understands; none for a sub-circuit or a
    // component the circuit lacks.
    std::vector<std::string> parameter_names(int row) const;

private:
    int _rows_of(const TestSequence& sequence) const override;
    // The row of the line's first parameter.
    int _first_row(int line) const;
    void _announce_line(int line, int column);
    // Whether the chosen key is none, or the one the row has.
    bool _leaves_key(const Location& at, const std::string& key) const;
    void _sets_key(int row, const Location& at, const std::string& key);
};
