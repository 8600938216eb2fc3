#pragma once

#include "simulation/CellTextCheck.h"

#include <QAbstractTableModel>

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class Circuit;
class CoreModel;
class GuiCircuit;
class Port;
class ShellHost;
class TestSequence;
class TestVector;
class TestSequenceEditor;
class TestVectorHeader;
class ValueHistory;
class VerificationIssueList;
struct VerificationIssue;

// The grid of the test-sequence editor over the document's test sequence:
// one row per vector, one column per grid column of its header. With n
// inputs and m outputs: 0 the time, 1..n the inputs, n+1 the delta time
// (shown as "+ΔT"), n+2..n+m+1 the outputs, n+m+2 the comment.
//
// The model keeps no pointer to the sequence and reads the document's present
// one in every call, between `reload` and `clear` (which the editor calls
// after and before the document replaces its sequence). Without a sequence
// it has no rows and no columns and every operation does nothing.
//
// Every edit, insertion, removal and move marks the sequence modified in the
// editor that owns the model. While a run goes on none of them changes the
// sequence (the worker compares against it).
//
// Times stay within 0 and the largest stop time of a run, check times too:
// edits beyond are refused naming the limit, shifts saturate. Names and cell
// texts that a .tv file cannot carry are refused, so every saved sequence
// reads back. The order of times is not enforced; a time not below the next
// one shows red.
//
// A refused edit or command changes nothing and answers false; the host is
// told why and says it once the event at hand has returned. The model opens
// no box: one opened while a view commits a cell editor would run a nested
// event loop under the view.
class TestVectorTableModel : public QAbstractTableModel, public CellTextCheck {
    Q_OBJECT

public:
    TestVectorTableModel(ShellHost& host, CoreModel& document, GuiCircuit& circuit, TestSequenceEditor& editor);
    ~TestVectorTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Display and edit text, alignment, and the background: alternating row
    // colours, a time out of order in red, and after a verification the
    // compared outputs green, mismatches pink and the highlighted one red.
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows "0", "1", ...; columns by title with "#" before a net output and
    // a leading "_" shown as an overline.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A typed cell, refused as `cell_refusal` says.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Refuses during a run, in an example column, a text that is no time or
    // no value the signal takes, and a time beyond what a run reaches.
    std::optional<Refusal> cell_refusal(const QModelIndex& index, const QString& text) const override;

    int vector_count() const;
    int grid_column_count() const;

    // Kinds of grid columns: false without a sequence or header.
    bool is_time_column(int column) const;
    bool is_input_column(int column) const;
    bool is_delta_time_column(int column) const;
    bool is_output_column(int column) const;
    bool is_comment_column(int column) const;
    // -1 without a sequence or header.
    int delta_time_column() const;
    // The input or output index of a column of that kind; -1 for any other.
    int input_index(int column) const;
    int output_index(int column) const;
    // An input or output column holding the placeholder of the example
    // sequence, which names no signal.
    bool is_example_column(int column) const;
    // Refuses such a column, which takes no values; false for any other.
    bool refuse_example_column(int column) const;

    // "+ΔT" for the delta-time column, else the header's title ("Time", the
    // signal's dotted path, "Comment"); "-" without a sequence or header.
    std::string column_title(int column) const;
    // The width of the root circuit's port at the column's title, or of the
    // net there for a net column; 0 when the circuit has none.
    int signal_width(int column) const;
    // The cell as shown and edited: times with units, levels through the
    // editor's Hex switch.
    QString cell_text(int row, int column) const;
    // Whether a typed text may go into a cell of the column: a time (one
    // beyond what a run reaches is refused only as it is set); levels or
    // hexadecimal digits that fit the signal (X only in an output), or any
    // levels and digits for a signal the circuit lacks; any comment. Nothing
    // without a root circuit.
    bool accepts_cell_text(int column, const QString& text) const;

    // Just before the document replaces or drops its sequence: all columns,
    // then all rows, go.
    void clear();
    // After the document took its new sequence: its columns, then its rows
    // come, and the sequence is bound to the root circuit.
    void reload();
    // Every cell may have changed (the Hex switch, a run's progress).
    void refresh();
    // With adjustment, inserting or removing a vector shifts every later one.
    void set_adjust_time(bool on) { _adjust_time = on; }
    bool adjust_time() const { return _adjust_time; }
    // The mismatch selected in the issue list, or none (null). A copy is kept.
    void set_highlighted_issue(const VerificationIssue* issue);

    // Each gives whether the sequence changed.
    // A vector at 0, every cell "U"; only for a sequence without vectors.
    bool insert_first_vector();
    // After the last vector, one gap on (100 after a single vector), its
    // cells copied.
    bool append_vector();
    // Between rows row - 1 and row: halfway, or with adjustment at the time
    // of row, which moves on with every later vector by the gap. Cells that
    // the two neighbours share are kept, others are "U".
    bool insert_vector(int row);
    // With adjustment every later vector moves back by the gap it leaves.
    bool remove_vector(int row);
    // The rows change places; the times stay where they are.
    bool move_vector_up(int row);
    bool move_vector_down(int row);

    // A signal column at `column` (1 up to the comment column), a "U" cell in
    // every vector; example placeholders beside it then go. A name the file
    // cannot carry is refused.
    bool insert_signal(int column, const std::string& name, bool is_net);
    // The input or output column of a port, refused while the port is one of
    // the sequence's static ports (a port cannot be both), and as an input
    // for an output, which a run cannot drive.
    bool add_port_signal(int column, const std::string& name, const Port* port);
    // The last input stays: a header without inputs does not read back.
    bool remove_signal(int column);
    // The input or output column names another signal from now on, and
    // follows that one through later edits of the circuit. An input refuses
    // a static port, as `add_port_signal` does.
    bool reassign_signal(int column, const std::string& name, bool is_net);
    // One place within the inputs or within the outputs.
    bool move_signal_left(int column);
    bool move_signal_right(int column);

signals:
    // A typed cell changed the vectors, where the sequence's stop time may
    // have moved.
    void vectors_changed();

private:
    using Time = int;

    TestSequence* _sequence() const;
    const TestVectorHeader* _header() const;
    const Circuit* _root() const;
    // The port or net of an input or output column, by the column's kind.
    const ValueHistory* _signal(int column) const;
    bool _running() const;
    // Tells the host why, and gives false.
    bool _refuse(const Refusal& refusal) const;
    // True, with the refusal told, while a run goes on.
    bool _refuse_while_running() const;
    void _mark_modified();
    void _header_changed();
    void _announce_rows(int first, int last);

    bool _sets_cell(TestVector& vector, int column, const QString& text);
    // A time or delta time: no time at all, or one beyond what a run reaches.
    std::optional<Refusal> _time_refusal(int row, int column, const QString& text) const;
    void _sets_time(int row, int column, const QString& text);
    Refusal _value_refusal(int column, const QString& text) const;
    bool _refused_name(const char* title, const std::string& name) const;
    // Says why when the port at that path is one of the sequence's static
    // ports.
    bool _refused_static_port(const std::string& port_path) const;
    void _drop_example_columns();
    // Without checks or marks; the callers decide those.
    void _remove_column(int column);
    // Adds `delta` to the times of the vectors from `first` on, saturating so
    // that times and check times stay within range; announces those rows.
    void _shift_times(int first, Time delta);
    bool _move_vector(int row, int to);

    QVariant _background(int row, int column) const;
    QVariant _output_background(const TestVector& vector, int column) const;
    // An output column's kind (whether a net's) and name, by which a result
    // finds its cells: a port and a net may share the name.
    using OutputKey = std::pair<bool, std::string>;
    bool _has_issue(Time check_time, const OutputKey& output) const;
    void _index_new_issues() const;

    ShellHost& _host;
    CoreModel& _document;
    TestSequenceEditor& _editor;
    bool _adjust_time = false;
    std::optional<std::pair<Time, OutputKey>> _highlighted_issue;
    // Between `reload` and `clear`; the counts drop to 0 one after the other
    // as `clear` announces them gone.
    bool _columns_shown = false;
    bool _rows_shown = false;

    // Widths of the signal columns, -1 until looked up; dropped whenever the
    // columns or the circuit change.
    mutable std::vector<int> _widths;
    // The issue list's mismatches by output column and check time, grown as
    // issues arrive and dropped when the list is emptied.
    mutable std::map<OutputKey, std::unordered_set<Time>> _issues;
    mutable int _indexed_issues = 0;
};
