#pragma once

#include "Circuit/CircuitSpec.h"
#include "TestSequence/SequenceChange.h"
#include "Verification/SequenceFollowing.h"
#include "document/EditHistory.h"
#include "document/HistoryPositionRecord.h"
#include "document/LaidOutCircuit.h"
#include "document/StoppedHistory.h"
#include "document/TimeKeeper.h"
#include "document/TraceChange.h"
#include "document/TraceFollowing.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AnalyzerTraces;
class Circuit;
class Component;
class DocumentUser;
class FileSetSave;
class Net;
class SimLog;
class Port;
class TestSequence;
class VerificationIssueList;

// The document of the desktop program: the circuit being edited with its
// hierarchy, the test sequence, the time keeper and the issue list.
//
// The shown circuit is the top of the navigation stack, which leads from the
// root down into sub-circuits and owns none of them. The file circuit is the
// shown circuit or its nearest ancestor with a file of its own: saving, undo
// snapshots and crash recovery act on it. Untitled means the root has never
// been given a file by the user; that rule is the root's alone, a sub-circuit
// imported from a file saves and snapshots beside that file.
//
// The shown circuit's edits reach the other instances of its type, and of
// its ancestors' types, by propagation at every edit's start and end, before
// a save and when a level is left or entered. Propagation re-creates those
// instances and deletes the old ones; only the levels on the navigation stack
// stay the same objects. Whatever shows or remembers an element elsewhere in
// the hierarchy holds its path, not a pointer, across an edit.
//
// Every change to the circuit is one named edit between `begin_edit` and
// `end_edit` (usually an `UndoScope`), which writes the file circuit before
// and after the edit as numbered snapshots; undo and redo load them back into
// fresh circuits. An edit may change other files than the shown level's: a
// port of a sub-circuit imported from a file of its own renamed inside it
// changes the wires of the circuits above, one renamed at its node changes
// the file it comes from. Each file it changed takes a step with it, and
// undo and redo take them back together (EditHistory.h): the history is one
// for the whole document, as edits are undone in the order they were made
// whatever level they were made on. A file read back has the files it
// imports as they stand at that point of the history, not as they lie on
// disk. A save writes with a file the unsaved files that it imports or that
// import it, once the user has agreed, so that the files on disk open
// together. An edit keeps the circuits of one file together only where they
// stand at one place of the hierarchy: a file imported under two type names,
// or by two files, is not changed here at all (ImportedFile.h).
//
// The test sequence follows the circuit: a column, static port or options
// line whose object an edit renamed takes the new name, and one whose object
// the edit removed goes (SequenceFollowing.h: each entry is held by its
// object from the edit's start). What an edit changes so is kept with its
// undo step (in memory: the snapshots hold circuits only), and undo gives
// it back as redo takes it again, so that the sequence is as it was at that
// point of the history, entries that named nothing included. An entry the
// user made since the last edit, undo or redo is no part of any step: it
// goes when a step takes its object away, and comes back when the step is
// taken the other way. The sequence's unsaved mark compares it with what its
// file holds, so that an undo back to the file's state leaves it unmarked.
// The signal analyzer's traces, which the root keeps for the sequence in use
// and its file stores, follow the circuit in the same way (TraceFollowing.h),
// their changes kept with the same steps. The user's own changes of them are
// no step, as the user's entries are none, but the root differs from its
// file until a save writes them.
//
// The results of a run (the values recorded in the circuit, the issue list,
// the time keeper's end time) stand until something makes them describe
// another circuit or sequence: an edit of the circuit, undo, redo, a new or
// opened circuit, another or an edited sequence. Then `clear_results` puts
// the circuit back where a run starts and announces `results_cleared`, and
// every view of a run forgets it at once.
class CoreModel : public QObject {
    Q_OBJECT

public:
    CoreModel();
    ~CoreModel() override;

    // Who is told of faults and asked questions (DocumentUser.h); without
    // one nobody is told, and no question finds an answer.
    void set_user(DocumentUser* user);
    // Where the circuits' parts log, from now on and for every circuit the
    // document reads.
    void set_log_sink(SimLog* sink);
    // The signal analyzer's traces, which follow the circuit and which a
    // save at the root records with it.
    void set_analyzer_traces(AnalyzerTraces* traces);
    // The user added, removed or moved traces. They are no edit of the
    // circuit and no step of its history (as the user's own entries of the
    // test sequence are none): the root keeps them for the sequence in use at
    // once, and counts as unsaved while its file holds others.
    void user_changed_traces();

    LaidOutCircuit* get_root_circuit() const { return _root.get(); }
    TestSequence* get_test_sequence() const { return _test_sequence.get(); }
    TimeKeeper& get_time_keeper() { return _time_keeper; }
    VerificationIssueList* get_issue_list() const { return _issue_list.get(); }
    bool is_untitled() const { return _untitled; }

    // Navigation and element names (CoreModelNavigation.cpp).
    LaidOutCircuit* get_current_circuit() const;
    LaidOutCircuit* get_current_file_circuit() const;
    bool is_at_root() const { return _navigation.size() == 1; }
    // Throws Error when the shown circuit has no sub-circuit of that name.
    void enter_sub_circuit(const std::string& instance_name);
    void leave_level();
    void leave_to_root();
    // Follows the names down from the root as far as they lead.
    LaidOutCircuit* navigate_to_path(const std::vector<std::string>& instance_names);
    std::string get_circuit_path_text() const;
    // Names relative to the shown circuit, or "::" and the path from the root.
    Port* find_port(const std::string& name) const;
    Net* find_net(const std::string& name) const;
    std::string get_port_path(const Port* port) const;
    // The name of what lies at that path from the root, as above.
    std::string shown_name(const std::string& path) const;
    // "a.b.c": the shown circuit's instance path and the component's name,
    // also for a component that has just left the shown circuit.
    std::string shown_component_path(const Component& component) const;
    // The component at a path from the root, or null.
    Component* component_at(const std::string& path) const;

    // The document's circuit (CoreModel.cpp).
    void new_circuit();
    void drop_circuit();
    // Throws the reader's Error and leaves the document as it was.
    void open_file(const QString& path);
    // Files named in `substitutes` are read from the files they map to.
    std::unique_ptr<LaidOutCircuit> load_circuit_file(const std::string& path,
                                                      const FileSubstitutes& substitutes = {});
    void show_circuit();
    // False when the user cancelled or a file could not be written (already
    // shown); a circuit file that cannot be written throws its Error. A
    // save under a new name that fails leaves the circuit with its old name,
    // layout file and undo history. A save that fails writes none of the
    // files it was to write together.
    bool save();
    bool save_as();
    // One circuit for each file, parents before children.
    std::vector<LaidOutCircuit*> get_unsaved_file_circuits() const;
    bool save_all_unsaved();
    // The circuit must be on the navigation stack (the shown circuit or one
    // of its ancestors); any other throws Error and propagates nothing.
    void propagate_edits(LaidOutCircuit* circuit);
    // Throws Error when the hierarchy holds the sub-circuit file at the path
    // with changes not saved: imported again, it would be read as it lies on
    // disk, and the two would differ.
    void check_import(const std::string& path) const;
    // Where save records the signal analyzer's signals: the test sequence's
    // file relative to the root's folder, "" without a sequence file.
    std::string signal_analyzer_key() const;

    void new_test_sequence();
    // Dropping or reloading the sequence clears the results, as below.
    void drop_test_sequence();
    // Reads a sequence file apart from the document; throws the reader's Error,
    // naming the file.
    static std::unique_ptr<TestSequence> read_test_sequence(const std::string& path);
    // Replaces the document's sequence (dropping the old one as above).
    void set_test_sequence(std::unique_ptr<TestSequence> sequence);
    // Throws the reader's Error; the document then keeps its sequence.
    void load_test_sequence(const std::string& path);
    // Reads the sequence's own file again apart from the document; throws
    // the reader's Error, naming the file. Null without a sequence.
    std::unique_ptr<TestSequence> reread_test_sequence() const;
    // The sequence takes over what was read, as the same object: windows
    // that show it keep their pointer. The results clear.
    void replace_test_sequence_contents(std::unique_ptr<TestSequence> read);
    // Whether the sequence has changed since it was last read or written
    // (or made, before it has a file). The user's edits mark it at once; a
    // change the document makes itself (following the circuit, undo, redo)
    // compares what a save would write with what the file holds, so that
    // undoing back to the file's state leaves no mark. Writing a long
    // sequence out takes a while, too long for every typed cell or every
    // load: the file's text is taken only when the document first changes
    // a sequence that is still as its file holds it.
    bool test_sequence_has_unsaved_changes() const;
    void mark_test_sequence_changed();
    // The sequence is what its file holds now: it was just read or written.
    void set_test_sequence_saved();
    // Brings the sequence and the analyzer's traces in line with the circuit
    // changed by the edit in progress; the sequence's views hear of it
    // through `test_sequence_changing` and `test_sequence_changed`, and what
    // it changes becomes part of the edit's undo step. Outside an edit, and
    // in an edit started while undo or redo rebuilds the circuit, it does
    // nothing: the step gives back or takes again what the edit did.
    void follow_circuit_changes();
    // Every part back as a run finds it at time 0, without results: a
    // memory holds its image again, which a reset alone leaves unknown. The
    // issue list is emptied and the end time goes back to 0, the displayed
    // time to the sequence's times as before its first run; then
    // `results_cleared` is announced. Never while a run goes on.
    void clear_results();

    // Edits, undo and redo (CoreModelEdits.cpp).
    //
    // False when the snapshot before the edit cannot be written anywhere, or
    // when the shown level's file may not be changed here (ImportedFile.h):
    // the user has been told, and the edit must not be made. Other Errors of
    // storing the drawing go to the caller.
    [[nodiscard]] bool begin_edit(const std::string& action_name);
    // Reports every failure in a box; never throws.
    void end_edit(const std::string& action_name) noexcept;
    bool is_edit_in_progress() const { return _edit_in_progress; }
    // The edit in progress is about to change the file that holds the
    // circuit, though it is not the shown level's (a sub-circuit imported
    // from a file of its own, edited at its node). Throws Error when the
    // file's state before cannot be written, or when the file may not be
    // changed here (ImportedFile.h); the edit must then not change it.
    void edit_also_changes(LaidOutCircuit& circuit);
    bool can_undo() const;
    bool can_redo() const;
    // A snapshot that cannot be loaded is shown in a box, and the document
    // stays as it was.
    void undo();
    void redo();
    // Reads the file circuit back from the snapshot of its version, with the
    // files below it that have a history of their own as they stand now, and
    // puts it in place of the old one. Throws Error; the old one then stays.
    void reload_from_snapshot(LaidOutCircuit& file);
    void update_undo_redo_actions();
    // The file, or the version of its history that a copy which stopped
    // without saving showed, when the user takes it back; the stopped
    // copies' histories it was read from are added to `recovered_from`.
    std::unique_ptr<LaidOutCircuit> load_with_recovery(const std::string& path,
                                                       std::vector<StoppedHistory>& recovered_from);
    // The file's circuit as the snapshot holds it, under the file's path
    // and layout name.
    std::unique_ptr<LaidOutCircuit> load_snapshot(const std::string& path, const QString& snapshot,
                                                  const FileSubstitutes& substitutes = {});
    void remove_undo_snapshots();

signals:
    // The last run's results are gone: every view of a run shows none.
    void results_cleared();
    // Another document: no view remembered for the old one may come back,
    // and no window of one of its parts stays.
    void document_replaced();
    // The shown circuit is about to go (dropped or replaced): views let go
    // of what they show of it.
    void leaving_shown_circuit();
    // The records of the drawing are about to be read (an edit, a save):
    // views write what they hold of it into them.
    void layout_wanted();
    // Views build the shown circuit, from its layout when one was read.
    void building_view(bool layout_read);
    // The shown circuit is in place and drawn; windows that follow the
    // circuit hear of it once (an open, an undo, a redo).
    void circuit_shown();
    // The status line's text: the file circuit's layout file, or nothing.
    void status_changed(const QString& text);
    // The file circuit was saved under its path.
    void saved();
    // The root keeps other traces than before: whether it differs from its
    // file may have changed.
    void traces_kept();
    void undo_redo_changed(bool can_undo, bool can_redo);
    // An edit is over, whatever it changed: whether the file circuits differ
    // from their files is known only now (an edit that changed nothing is
    // no step, and leaves the marks as they were before it).
    void edit_ended();
    // The document is about to change the test sequence's columns or lines
    // (following the circuit, or in an undo or redo step): views let go of
    // what they show of it.
    void test_sequence_changing();
    // It has changed them: views show the sequence again.
    void test_sequence_changed();

private:
    // The status line names the file circuit's layout file, or nothing.
    void _show_layout_file();
    // After the shown level changed: its undo history and layout file.
    void _level_changed();
    // Views build the shown circuit, from its layout when one was read.
    void _show_circuit(bool layout_read);
    std::string _element_name(const std::function<std::string(const Circuit&)>& relative_path) const;
    bool _untitled_for(const LaidOutCircuit* circuit) const;
    // The root keeps the analyzer's traces under the key of the sequence in
    // use, from now on: they are part of what its file is to hold, saved or
    // not (and of its snapshots, so that a crash keeps them).
    void _record_signal_analyzer_ports();
    // The unsaved files that are to be saved with the file so that the files
    // on disk open together: with `above`, those that import it as well as
    // those it imports. False when the user would not have them saved.
    bool _files_to_save_with(LaidOutCircuit& file, bool above, std::vector<LaidOutCircuit*>& together);
    // Writes the files, then the file circuit with what the views hold of
    // its drawing; false when a layout file could not be written (the user
    // has been told). The circuit file's Error goes to the caller. Nothing is
    // saved unless `save` is committed.
    bool _write_file_circuits(const std::vector<LaidOutCircuit*>& together, LaidOutCircuit& file,
                              FileSetSave& save);
    void _install_root(std::unique_ptr<LaidOutCircuit> root);
    void _put_root_in_place(std::unique_ptr<LaidOutCircuit> root);
    // Gives the circuit that took the old one's place.
    LaidOutCircuit* _put_in_place(LaidOutCircuit& old, std::unique_ptr<LaidOutCircuit> loaded);
    void _tell_error(const std::string& title, const std::string& text) const;
    // The version that crash recovery takes back, when the user wants it,
    // and the stopped copy's history that holds it. Histories that hold no
    // work, or that the user discards, go; a file that another running copy
    // edits is said to be so.
    std::optional<HistoryPositionRecord::Shown> _version_to_recover(const std::string& path,
                                                                    std::optional<StoppedHistory>& chosen);
    // The files that a recovered snapshot imports, at any depth, for which
    // a copy that stopped left unsaved work of their own: each read from
    // the snapshot of the version it recorded, its history added to `imports`.
    FileSubstitutes _recovered_imports(const std::string& snapshot, std::vector<StoppedHistory>& imports);
    // The histories recovered work was read from go; the work is this
    // copy's, in snapshots of its own (HistoryLocks.h).
    void _keep_recovered_work(std::vector<StoppedHistory> recovered_from);
    // Every file circuit with a history here records the version it shows
    // and the one it saved, for crash recovery: after every edit, undo, redo
    // and save.
    void _record_history_positions() const;
    void _step(bool forward);
    void _take_step(std::size_t index, bool forward);
    // The snapshot of a file that undo (redo) of the step needs and that is
    // gone (another program may have removed it); empty when none is.
    QString _missing_snapshot(const EditHistory::Step& step, bool forward) const;
    // The file circuit that undo or redo of the step reads back: the one file
    // the step changed, or the root, which holds all it changed.
    LaidOutCircuit& _step_top(const EditHistory::Step& step) const;
    void _set_step_versions(const EditHistory::Step& step, bool forward) const;
    QString _snapshot_key(const LaidOutCircuit* circuit) const;
    static QString _file_key(const QString& path);
    void _mark_snapshot_written(const LaidOutCircuit* circuit);
    // The circuit of the file, a level shown or above if one is; null when
    // the hierarchy has none.
    LaidOutCircuit* _file_circuit_with_key(const QString& key) const;
    // Why an edit may not change the file, when it may not: a sub-circuit
    // file that the hierarchy holds in more than one place.
    std::optional<std::string> _refusal_to_change(const LaidOutCircuit& file) const;
    // The file circuits of the levels above the file circuit, nearest first.
    static std::vector<LaidOutCircuit*> _file_circuits_above(const LaidOutCircuit& file);
    // The file's current state, its imports named from where the snapshot lies.
    void _write_current_snapshot(LaidOutCircuit& file) const;
    // The state of a file that the edit about to start, or in progress, may
    // change though made on another level: the snapshot of its version.
    void _write_state_before(LaidOutCircuit& file);
    // After the edit: the file's step, written and kept where it changed the
    // file (or with `keep`), else taken back. Says what it changed.
    LaidOutCircuit::StepChange _close_file_step(LaidOutCircuit& file, bool keep, EditHistory::Step& step);
    // A new branch of the history: the steps left for redo go, and the
    // snapshots of every file they changed after the file's version.
    void _drop_redo_steps();
    std::string _test_sequence_text() const;
    // Around a change the document makes to the sequence.
    void _keep_test_sequence_file_text();
    void _compare_test_sequence_with_file();
    // After undo (redo) read back the circuit of the step, the sequence goes
    // back (forward) with it; the entries made since are held by `made_since`.
    void _step_test_sequence(SequenceChange& step, bool forward, const SequenceFollowing& made_since);
    void _follow_traces();
    // As `_step_test_sequence`, for the analyzer's traces.
    void _step_traces(TraceChange& step, bool forward, const TraceFollowing& made_since);

    DocumentUser* _user = nullptr;
    SimLog* _log_sink = nullptr;
    AnalyzerTraces* _traces = nullptr;
    std::unique_ptr<LaidOutCircuit> _root;
    std::vector<LaidOutCircuit*> _navigation;
    std::unique_ptr<TestSequence> _test_sequence;
    TimeKeeper _time_keeper;
    std::unique_ptr<VerificationIssueList> _issue_list;
    bool _edit_in_progress = false;
    bool _untitled = true;
    // The newest snapshot this run wrote for each file circuit: undo and redo
    // never load snapshots of an earlier session that lie beside the file.
    std::map<QString, int> _written_snapshots;
    EditHistory _history;
    // The files besides the shown level's that the edit in progress may
    // change, by key, and what it changed in the test sequence and the
    // traces so far.
    std::set<QString> _edit_files;
    SequenceChange _edit_sequence;
    TraceChange _edit_traces;
    bool _history_step_running = false;
    // How the sequence and the traces are held through the edit in progress.
    std::optional<SequenceFollowing> _following;
    std::optional<TraceFollowing> _trace_following;
    // Entries from this serial on were made since the last edit, undo or redo.
    EntrySerial _entries_since = 0;
    // What a save of the sequence would have written when it was last read
    // or written; none until the document first changes it, and none when
    // the user changed it first.
    std::optional<std::string> _test_sequence_file_text;
    bool _test_sequence_changed = false;
};
