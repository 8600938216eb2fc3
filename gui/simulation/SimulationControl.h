#pragma once

#include "common/MetaTypes.h"
#include "Support/TimeUtils.h"
#include "common/Refusal.h"

#include <QDockWidget>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CoreModel;
class GuiCircuitVerifier;
class QKeyEvent;
class QThread;
class QTimer;
class ShellHost;
class Ui_SimulationControl;

// The times a field takes, from 0 to `latest`, and what its box calls them:
// what a run reaches or, for a field of the displayed time, the range of the
// displayed time.
struct TimeLimit {
    int latest = longest_stop_time;
    const char* whose = "the times a run can reach";
};

// The "Simulation Control" dock: runs the document's root circuit through its
// test sequence, as a plain run ("Run") or a verification that fills the
// document's issue list ("Verify"), and chooses how far the run goes: the
// sequence's last check time, or a time typed by the user.
//
// Each run builds its verifier on the GUI thread (which binds the sequence,
// resets the simulator and schedules the inputs) and runs it on a new thread.
// Meanwhile a 50 ms tick refreshes the live views (the test-sequence grid,
// the signal analyzer) and the status line, and moves the time keeper's end
// time, so every view that shows values follows the run. "Stop" asks the
// simulator to stop between two time steps. A verification compares only the
// vectors whose check time the run reached, and none after a failure.
// Every run ends with one line that says where it ended, stopped or failed,
// and for a verification how many vectors it compared or left unchecked; a
// run that left some never shows as a pass. The line stands beside the
// heading, where it takes no room of its own and wraps the longest texts
// onto a second line: at its default size, docked or floating, the panel
// shows it and every control without scrolling, for any stop time. A typed
// stop time that is no time, or one out of range, is refused as the grid's
// time cells refuse it, and no run starts while the field holds it.
// When the document clears the results, the panel shows none.
//
// What crosses to the worker: the verifier with the circuit and sequence it
// works on (they outlive the thread: the panel keeps the verifier until the
// next run or its own end, and the document is not changed while a run goes
// on), the stop byte, the simulator's time, each mismatch (through the issue
// list) and the end of the run (a queued call, after the last mismatch).
class SimulationControl : public QDockWidget {
    Q_OBJECT

public:
    SimulationControl(ShellHost& host, CoreModel& document, QWidget* parent);
    // Ends a run still going on first.
    ~SimulationControl() override;

    // A plain run, or a verification against the test sequence; nothing
    // while a run goes on, nor when a cell still being typed into or the
    // manual stop time refuses its text. Reports a missing circuit or
    // sequence, or a sequence that does not fit the circuit, in a box.
    void start_simulation(bool verify);
    // From the start of a run until its end-of-run steps: the document must
    // not be changed meanwhile.
    bool is_running() const { return running; }
    // Stops a run going on and returns once its end-of-run steps are done:
    // the issues are in the list, `simulation_finished` was emitted and the
    // document may be changed.
    void stop_and_wait();
    // Whether the latest run, going on or ended, was a verification whose
    // results stand; its issues are then in the document's issue list.
    bool is_verify_run() const { return verify_run; }
    // Whether the latest run ended with an error: it judged no vector but
    // those it listed as mismatches.
    bool is_failed_run() const { return failed_run; }
    // Refreshes the file name, the stop time and the progress range for the
    // document's test sequence; whoever changes the sequence calls it.
    void update_test_sequence_info();
    // The file name alone, after the sequence was saved under a new one.
    void show_test_sequence_file();

    // The time the next run goes to: the sequence's or the typed one.
    int stop_time() const;
    // The sequence's latest check time, where every vector has been
    // compared; 1000 without a sequence.
    int test_sequence_stop_time() const;
    // The typed time; while the field holds a text refused, the last one
    // taken.
    int manual_stop_time() const;

    // That the time (`what` names it) lies outside the limit, naming it.
    static Refusal time_limit_refusal(const std::string& what, const TimeLimit& limit = {});
    // Why a field of a time within the limit refuses the typed text: it is
    // no time, or one beyond the limit, which the box names `what` ("The
    // stop time") and quotes. Nothing when the field takes it as
    // `parse_time` reads it.
    static std::optional<Refusal> typed_time_refusal(const std::string& typed, const char* what,
                                                     const TimeLimit& limit = {});

signals:
    // Once at the end of every run, also of one that failed to start.
    void simulation_finished();
    void open_issue_list();
    // A run is about to be built: no vector stays selected through it.
    void run_starting();
    // The last run's results are gone: views that do not follow the run
    // live show none from here on.
    void run_started();
    // Every tick of a run, before the status line: the live views follow.
    void run_progressed();

protected:
    // Escape closes the panel; other keys are taken and do nothing.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_run_button_clicked();
    void on_verify_button_clicked();
    void on_stop_button_clicked();
    void on_reset_button_clicked();
    void on_open_issues_list_clicked();
    void on_close_button_clicked();
    void on__test_sequence_radio_button_clicked();
    void on__manual_radio_button_clicked();
    void on__manual_stop_time_line_edit_editingFinished();

    void _simulation_finished();
    void _simulation_error(Error error);
    // The tick: the live views, then the status line.
    void _update_gui();
    // The simulated time reached, the progress and the issue count; the
    // time keeper's end goes to the last time whose values are final.
    void _update_status_bar(int time, int final_values_end);
    void _results_cleared();

private:
    // A button needs no more width than its text and a margin.
    void _fit_buttons_to_texts();
    // The stop time fields show the longest time a run can reach whole.
    void _fit_time_fields_to_texts();
    void set_running_ui(bool on);
    // Whether the worker ran the verifier to its end.
    void finish_run(bool completed);
    void _start_worker();
    // Waits for the latest run's thread to end, asking the simulator to stop
    // until it has.
    void _end_worker();
    void _time_control_clicked();
    void _enable_time_fields();
    // Where the progress bar ends: the last vector's time, or the typed stop
    // time, which may lie far beyond it.
    int _progress_end() const;
    void _set_progress_range();
    // Says how the run ended ("Ended at 1 us", "Stopped at ...", "Failed
    // at ...") and, for a verification, how many vectors it compared or, when
    // it left some, how many it did not; what it left is never in a pass's
    // colour.
    void _show_run_end(const QString& how, int unchecked);
    // Takes the manual stop time as typed, or says why not: a run does not
    // start then.
    bool _take_typed_stop_time();
    void _colour_issue_count(const QString& style);

    std::unique_ptr<Ui_SimulationControl> form;
    ShellHost& host;
    CoreModel* model;
    int run_end_time = 1000;
    // The last typed stop time that was accepted.
    int manual_time = 1000;
    QTimer* timer;
    // The latest run's thread; it deletes itself once it has ended.
    QPointer<QThread> thread;
    std::atomic<std::uint8_t> stop_requested{0};
    // The latest run's, kept until the next run is built or the panel goes,
    // never while its thread runs: its end gives the simulator back.
    std::unique_ptr<GuiCircuitVerifier> verifier;
    bool use_test_sequence_time = true;
    bool verify_run = false;
    bool failed_run = false;
    bool running = false;
};
