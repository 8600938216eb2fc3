#pragma once

#include "document/AnalyzerTraces.h"
#include "simulation/TimeWindow.h"
#include "simulation/TraceAxis.h"
#include "Support/TimeUtils.h"

#include <QDockWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CoreModel;
class GuiTimeLine;
class Net;
class Port;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class ShellHost;
class SignalAnalyzerRow;
class SignalAnalyzerVerticalCursor;
class TimeKeeper;
class Ui_SignalAnalyzer;

// The "Signal Analyzer" dock: the recorded values of chosen ports and nets of
// the document's circuit as waveforms over one window of time, between a time
// ruler on top and one at the bottom, with three vertical cursors: markers
// "1" and "2", whose distance and its frequency are shown, and "T", the
// document's current time.
//
// The window is the time keeper's view start and end, which the buttons,
// the fields, the scroll bar and the wheel change through `set_view`; the
// simulated range is the time keeper's start and end time. Rows are items of
// one scene, each 30 pixels high, stacked in display order; a trace keeps
// its signal's path from the root and finds it there when it paints. The
// traces are the user's choice, which the document keeps following the
// circuit through every edit, undo and redo, and saves with it: the
// analyzer lends it its rows as the document's AnalyzerTraces.
//
// Threads: everything runs on the GUI thread. During a run the traces read
// the histories the worker records (never writing into them) when `Live` is
// on, every tick of the run control.
class SignalAnalyzer : public QDockWidget, public AnalyzerTraces {
    Q_OBJECT

public:
    SignalAnalyzer(ShellHost& host, CoreModel& document, QWidget* parent);
    ~SignalAnalyzer() override;

    static constexpr double row_height = 30.0;

    // For the application and the other windows.
    //
    // Repaints every row, with the fields and the scroll bar brought up to
    // the time keeper (a run or a cleared result moves its times).
    void update_traces();
    // Every tick of a run: repaints when "Live" is on.
    void live_update();
    // A run has ended: the window ends where the run ended, from where it
    // started, or shows the run when it started past that end.
    void run_finished();
    // Cursor T and its field follow the time keeper's current time.
    void current_time_changed();
    // Recentres the window on the current time unless it lies inside it.
    void keep_current_time_visible();
    // The traces in display order, as the document stores them with the
    // circuit: a port's path from the root, or "#" and a net's path.
    std::vector<std::string> signal_names() const;
    // Replaces every trace by those of the names that the root circuit has;
    // the window becomes 0 to 100 ns.
    void set_signals(const std::vector<std::string>& names);
    // A new trace just above the bottom ruler, as often as it is asked for;
    // the dock shows and comes to the front. A port or net that is not
    // below the root circuit gives none.
    void add_port_trace(Port* port);
    void add_net_trace(Net* net);

    // The rows as the document keeps them following the circuit.
    std::vector<Trace> traces() const override;
    void rename_trace(EntrySerial serial, const std::string& path) override;
    int take_trace(EntrySerial serial) override;
    void put_trace(int place, const Trace& trace) override;

    // For the rows and cursors.
    CoreModel* model() const { return _model; }
    TimeKeeper& time_keeper() const;
    int label_width() const { return _label_width; }
    // The name column only grows; the rows are repainted once the change
    // is in place.
    void set_label_width(int width);
    int view_pixel_width() const { return _row_width; }
    int row_count() const { return int(_rows.size()); }
    // The mapping every row and cursor paints with, for the present window.
    TraceAxis axis() const;
    TimeWindow view_window() const;
    // The one way the window changes: kept within the times a run reaches
    // (time_window::clamped), into the time keeper, then the cursors, the
    // scroll bar, the fields and the rows follow.
    void set_view(std::int64_t start, std::int64_t end);
    std::int64_t view_width() const { return view_window().width(); }
    // Moves the window by delta ns, kept within the scroll bar's range.
    void scroll_by(std::int64_t delta);
    // Cursor '1', '2' or 'T' to the time; T also moves the current time.
    void set_cursor_time(char cursor, std::int64_t time);
    void update_cursor_readouts();
    void deselect_all();

    // What the tests look at.
    const std::vector<SignalAnalyzerRow*>& rows() const { return _rows; }
    SignalAnalyzerVerticalCursor* cursor(char label) const;
    QGraphicsView* view() const { return _view; }
    QGraphicsScene* scene() const { return _scene; }
    bool is_live() const { return _live; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void on_close_button_clicked();
    void on__cursor_1_value_editingFinished();
    void on__cursor_2_value_editingFinished();
    void on__cursor_T_value_editingFinished();
    void on__zoom_in_button_clicked();
    void on__zoom_out_button_clicked();
    void on__zoom_fit_button_clicked();
    void on__horizontal_scroll_bar_sliderMoved(int position);
    void on__zoom_to_markers_clicked();
    void on__detele_button_clicked();
    void on__add_button_clicked();
    void on__horizontal_scroll_bar_valueChanged(int value);
    void on__move_up_button_clicked();
    void on__move_down_button_clicked();
    void on_live_checkbox_stateChanged(int state);
    void on_min_value_editingFinished();
    void on_max_value_editingFinished();

private:
    void _set_view(std::optional<TimeWindow> window);
    // An arrow or a page of the scroll bar, clicked.
    void _take_scroll_action(int action);
    void update_scroll_bar();
    // The starts the scroll bar offers for the present window, in ns.
    time_window::ScrollRange _scroll_range() const;
    // The bar's step that shows the window's start, and the window that
    // starts at a step, its width kept.
    int _scroll_step() const;
    void _scroll_to_step(int step);
    void show_view_times(std::int64_t start, std::int64_t end);
    void update_time_readout();
    void reposition_cursors();
    void relayout();
    void update_size();
    void clear_rows();
    void append_row(SignalAnalyzerRow* row);
    void insert_row(SignalAnalyzerRow* row);
    void rebuild_rows(const std::vector<Trace>& traces);
    void update_enabled();
    void create_cursors();
    void delete_selected();
    std::vector<int> selected_indices() const;
    void move_selected_up();
    void move_selected_down();
    void escape_pressed();
    SignalAnalyzerRow* _new_trace_row(const Trace& trace);
    void _add_trace(bool net, const std::string& path);
    // Takes out and deletes the rows that pass the test; gives how many.
    int _remove_rows_if(const std::function<bool(const SignalAnalyzerRow&)>& test);
    // The row's place in display order, or -1.
    int _trace_row(EntrySerial serial) const;
    // The scene's extent and the cursors' height follow the rows.
    void _rows_changed();
    // The marker goes to the time typed into its field; a text the field
    // refuses stays in it, and the marker where it was.
    void _take_typed_cursor_time(char cursor);
    // The time typed into a field, or none when nothing was typed or the
    // field refuses the text (the host shows why): no time, or one past the
    // longest run or, for a cursor's field, past the displayed time's range.
    // A refused text stays for the user to mend, and the window and the
    // cursors stay as they were.
    std::optional<std::int32_t> _typed_time(QLineEdit& field, bool cursor = false);
    // Escape in a field being typed into: the field shows what it stands for
    // again. False when no such field has the focus.
    bool _drop_typed_text();
    // The view's width changed: the rows' extent and the cursors follow.
    void _take_view_width();

    ShellHost& _host;
    CoreModel* _model;
    std::unique_ptr<Ui_SignalAnalyzer> _form;
    QGraphicsScene* _scene;
    QGraphicsView* _view;
    // Display order: the top ruler, the traces, the bottom ruler. The scene
    // owns them.
    std::vector<SignalAnalyzerRow*> _rows;
    double _total_height = 0;
    SignalAnalyzerVerticalCursor* _cursor_1 = nullptr;
    SignalAnalyzerVerticalCursor* _cursor_2 = nullptr;
    SignalAnalyzerVerticalCursor* _cursor_T = nullptr;
    int _remembered_width = 0;
    int _label_width = 100;
    // The rows' width: the view's, less a vertical scroll bar when one shows.
    int _row_width = 0;
    bool _live = false;
};
