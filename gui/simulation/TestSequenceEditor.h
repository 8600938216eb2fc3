#pragma once

#include <QDockWidget>
#include <QItemSelection>
#include <QMessageBox>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CheckedCellDelegate;
class ComponentOptionTableModel;
class CoreModel;
class GuiCircuit;
class PortAssignTableModel;
class QTableView;
class ShellHost;
class TestSequence;
class TestVectorHeader;
class TestVectorTableModel;
class Ui_TestSequenceEditor;
struct PopupMenuEntry;
struct VerificationIssue;

// The "Test Sequence Editor" dock: the document's test sequence with its
// description, its static ports, its parameter overrides and its grid of
// timed vectors, and every command that edits, saves, opens or hands it on.
//
// It keeps no pointer to the sequence: every operation asks the document for
// the one it has now, and does nothing while it has none (after a file that
// failed to load). Edits go through the three table models, which mark the
// sequence modified here; none of them is an undoable edit of the circuit.
// While a run goes on, every command that would change the sequence is
// refused with "Simulation running": the worker compares against it.
class TestSequenceEditor : public QDockWidget {
    Q_OBJECT

public:
    TestSequenceEditor(ShellHost& host, CoreModel& document, GuiCircuit& circuit, QWidget* parent);
    ~TestSequenceEditor() override;

    TestVectorTableModel* test_vector_model() const { return _vector_model.get(); }
    PortAssignTableModel* port_assign_model() const { return _port_model.get(); }
    ComponentOptionTableModel* component_option_model() const { return _option_model.get(); }

    // Asks about unsaved sequence edits, a cell still being typed into
    // committed first. Ok when there are none, when the user chose not to
    // save them, or when they were saved; Cancel when the cell refused its
    // text, the user cancelled or the save did not happen (a cancelled file
    // dialog, a file that could not be written): the caller then stops.
    QMessageBox::StandardButton maybe_save_changes();
    // Commits the cell being typed into in any of the three tables; false
    // when it refuses the text, which stays in its editor while the host
    // says why, with this window shown (also where it was closed) and the
    // cell in sight.
    bool commit_cell_edit();
    // Lets go of the sequence before the document replaces or drops it.
    void clear_models();
    // Shows the document's sequence after it was loaded, reloaded or made.
    void show_test_sequence();
    // The document changed the sequence's columns or lines itself
    // (following the circuit, undo, redo): the tables show them again, in
    // the place they were scrolled to.
    void show_changed_test_sequence();
    void refresh_vectors();
    // Every tick of a run: the grid shows how far the results reach, when
    // "Live" is on.
    void live_refresh();
    // A run starts with no vector selected.
    void clear_vector_selection();
    // The mismatch selected in the issue list is painted red in the grid;
    // none for null.
    void highlight_issue(const VerificationIssue* issue);
    // Sizes the "Inputs" and "Outputs" strip above the grid to the grid's
    // visible columns.
    void update_input_output_header();
    // True after an edit of the sequence, false once it is what its file
    // holds (just read or written). The title carries the file path, with
    // "*" while the document counts the sequence as changed since (see
    // `CoreModel::test_sequence_has_unsaved_changes`).
    void set_modified(bool modified);
    void set_title(const std::string& name);
    bool is_modified() const;
    bool show_hex() const { return _hex; }
    // Hides a shown editor; shows a hidden one, with a new example sequence
    // when the document has none.
    void toggle_visible();

    // The grid commands, on its current cell.
    void insert_vector();
    void remove_vector();
    void move_vector_up();
    void move_vector_down();
    // Columns for the ports and nets chosen in the element dialog, all
    // inserted at the grid column `column`.
    void add_signals(int column, bool inputs);
    void add_input_signals();
    void add_output_signals();
    void remove_signal();
    void move_signal_left(int column);
    void move_signal_right(int column);
    // The current column names another signal, chosen in the element dialog.
    void reassign_current_signal();
    void go_to_time(int row);

    // The cell keys on the grid's current cell.
    void set_cell_level(const std::string& level);
    void toggle_cell_level();
    // The level once per bit of the column's signal; unchanged for a signal
    // the root circuit lacks.
    std::string fill_to_width(int column, const std::string& level) const;
    // The cell keys on the static-port table's current cell.
    void set_port_value(const std::string& level);
    void toggle_port_value();

    // Whether the sequence holds what its file could not carry (a time not
    // after the one above it, say), which a save or a run then refuses: a
    // box titled `title` says what and where, and a time out of order
    // becomes the grid's current cell.
    bool refuse_unwritable_sequence(const std::string& title);

    // The sequence's file in the user's own text editor; the preferences
    // window, after a box that says why, when none is set or it cannot be
    // found.
    void edit_in_text_editor();
    void start_text_editor(const QString& program, const QString& path);
    // Every signal column as a trace of the signal analyzer.
    void add_signals_to_analyzer();

signals:
    // Vectors were added, removed, moved or typed in: the sequence's stop
    // time may have moved.
    void vectors_changed();
    // The displayed time became a vector's time, which the analyzer then shows.
    void current_time_chosen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void slot_selection_change(const QItemSelection& selected, const QItemSelection& deselected);
    void custom_header_menu_requested(QPoint pos);
    void custom_menu_requested(QPoint pos);
    void on_add_tv_button_below_clicked();
    void on_remove_tv_button_clicked();
    void on_move_tv_down_clicked();
    void on_move_tv_up_clicked();
    void on_add_input_clicked();
    void on_add_output_clicked();
    void on_remove_input_clicked();
    void on_remove_output_clicked();
    void on_move_input_left_clicked();
    void on_move_output_left_clicked();
    void on_move_input_right_clicked();
    void on_move_output_right_clicked();
    void on_save_button_clicked();
    void on_save_as_button_clicked();
    void on_load_button_clicked();
    void on_reload_button_clicked();
    void on_add_spa_button_clicked();
    void on_remove_spa_button_clicked();
    void on_add_comp_param_clicked();
    void on_remove_comp_param_clicked();
    void on_hex_check_box_stateChanged(int state);
    void on_move_time_stateChanged(int state);
    void on_desc_edit_textChanged();
    void horizontal_header_clicked(int column);
    void vertical_header_clicked(int row);
    void vector_header_resized(int logicalIndex, int oldSize, int newSize);
    void vector_header_scrolled(int value);
    void on__edit_in_text_editor_clicked();
    void on_add_to_tse_button_clicked();
    void on_help_button_clicked();
    void on_live_checkbox_stateChanged(int state);

private:
    TestSequence* _sequence() const;
    const TestVectorHeader* _header() const;
    // Shows "Simulation running" and gives true while a run goes on.
    bool _refuse_while_running() const;
    void _make_shortcuts();
    void _read_settings();
    void _set_up_strip();
    void _fit_group_labels(const TestVectorHeader& header);
    bool _is_signal_column(int column) const;
    bool _can_move_left(int column) const;
    bool _can_move_right(int column) const;
    void _select_column(int column);
    void _select_row(int row);
    void _update_vector_move_buttons(int row);
    // The "Signal" sub-menu of both context menus, for the grid column.
    std::vector<PopupMenuEntry> _signal_menu_entries(int column);
    // The level keys and Space, alike in the grid and the static ports.
    bool _handle_level_key(int key, void (TestSequenceEditor::*set)(const std::string&),
                           void (TestSequenceEditor::*toggle)());
    bool _is_level_key(int key) const;
    bool _handle_grid_key(int key);
    bool _handle_port_key(int key);
    // The three tables, the grid first.
    std::vector<QTableView*> _tables() const;
    // Where each table is scrolled to: across, down.
    std::vector<QPoint> _scroll_places() const;
    void _scroll_back(const std::vector<QPoint>& places);
    void _show_modified_mark();
    // The strip follows the grid's widths once the event at hand has
    // returned, however often it is asked to meanwhile.
    void _queue_strip_update();

    std::unique_ptr<Ui_TestSequenceEditor> _ui;
    ShellHost& _host;
    CoreModel& _document;
    std::unique_ptr<TestVectorTableModel> _vector_model;
    std::unique_ptr<PortAssignTableModel> _port_model;
    std::unique_ptr<ComponentOptionTableModel> _option_model;
    // The tables' cell editors: the grid's, the static ports', the
    // parameter overrides' and those of their parameter names. Each is a
    // child of its table.
    std::vector<CheckedCellDelegate*> _delegates;
    const std::map<int, std::string> _cell_key_values;
    bool _hex = false;
    bool _adjust_time = false;
    bool _live_update = false;
    // Where the tables were scrolled to while the document changes the
    // sequence under them.
    std::vector<QPoint> _scrolled_to;
    // The first grid column in sight, which the strip above the grid follows.
    int _first_visible_column = 0;
    bool _strip_update_queued = false;
};
