#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <string>

class CoreModel;
class GenericMemory;
class ShellHost;

// The cells of one memory part as a hexadecimal table at the displayed time:
// a row of 16 cells per line, column 0 the line's address. The model keeps
// the memory's dotted path from the root and looks it up at every read, so
// an undo, an open or a parameter change, which put new objects in place,
// never leaves it holding a freed one; with no memory under the path the
// cells show nothing.
//
// While a run is in progress the cells cannot be edited, and the cells of a
// memory without histories (an EPROM) are not read at all: they belong to
// the simulation thread then, and show what they showed before the run.
class MemoryViewModel : public QAbstractTableModel {
public:
    static constexpr int cells_per_row = 16;

    MemoryViewModel(ShellHost& host, CoreModel& document, std::string memory_path);

    const std::string& memory_path() const { return _path; }
    // After a rename: the same memory under its new path.
    void set_memory_path(std::string path);
    // The memory under the path now, or null.
    GenericMemory* memory() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Typed text of hexadecimal digits and levels (L, H, U, Z, X, P, N, either
    // case) is written into the cell at the displayed time; a longer text
    // keeps its low bits. Any other text, an empty one, or a run in progress
    // changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Every cell is read again; a memory of another size under the path
    // resets the table.
    void refresh();

private:
    int _current_time() const;
    bool _run_in_progress() const;
    QString _cell_text(const GenericMemory& memory, int address) const;

    ShellHost& _host;
    CoreModel& _document;
    std::string _path;
    int _rows = 0;
    // What the cells of a memory without histories showed when they were
    // last read outside a run, by address.
    mutable QHash<int, QString> _shown_outside_runs;
};
