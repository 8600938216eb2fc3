#pragma once

#include "Circuit/Circuit.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CircuitSpec;
class DocumentUser;
class NetStub;

// The circuit class of the GUI document: every circuit the desktop program
// builds is one. It adds what only the editor needs to the core circuit: the
// read-only lock of imported sub-circuits, the undo counters and the snapshot
// files, the net-stub registry, the signal analyzer's port lists, saving the
// circuit file together with its layout file, and carrying sub-circuit edits
// up into the ancestors' instances.
//
// The drawing itself is no field here: it lives in the Dict attributes of the
// core objects, where the canvas and the layout file reader put it.
class LaidOutCircuit : public Circuit {
public:
    struct Versions {
        int current = 0;
        int saved = 0;
    };

    LaidOutCircuit(const std::string& type_name, const std::string& instance_name, Circuit* parent);
    // Takes the layout and the lock only from a laid-out source that has been
    // shown (it has a "view" record); any other copy is locked and has no stubs.
    // A stand-in keeps the layout of what it stands for until a copy is made
    // from it for use, which is drawn as its type's declaration is and then
    // as the stand-in says.
    LaidOutCircuit(const Circuit& source, Circuit* parent, CircuitCopyRole role = {});
    ~LaidOutCircuit() override;

    // A circuit built from a parsed circuit file, with its layout file and its
    // signal analyzer lists. Parts report while they are built (a memory
    // image that cannot be read), and the layout files read may be faulty:
    // the log sink and the user hear of it from the start.
    static std::unique_ptr<LaidOutCircuit> create_from_spec(const CircuitSpec* spec, const std::string& instance_name,
                                                            Circuit* parent, SimLog* log_sink = nullptr,
                                                            DocumentUser* user = nullptr);

    // Who is told of this circuit's faults: its own user, else its nearest
    // ancestor's; none tells no one.
    DocumentUser* user() const;
    void set_user(DocumentUser* user) { _user = user; }

    LaidOutCircuit* get_parent_circuit() const override;
    Circuit* clone(const Circuit& source, Circuit* parent, CircuitCopyRole role) const override;
    Circuit* create_declaration(const CircuitSpec* spec, Circuit* parent) override;
    Circuit* find_declaration(const std::string& type_name) const override;

    bool is_locked() const { return _lock_flag; }
    void set_locked(bool locked) { _lock_flag = locked; }
    // Locked and inside a circuit imported from another file.
    bool is_read_only() const;
    // Direct instances of the type only, never deeper levels.
    void set_locked_for_type(bool locked, const std::string& type_name);

    NetStub* add_net_stub();
    // Throws Error on an id that is already registered; the registry stays as it was.
    NetStub* add_net_stub_with_id(const std::string& id);
    void remove_net_stub(NetStub* stub);
    // Id to stub, in ascending id order; the stubs stay owned by the circuit.
    std::map<std::string, NetStub*> get_net_stubs() const;

    // Every copy of a sub-circuit imported from a file stands for that file:
    // the copies share one count of its versions, so that an instance made
    // again from an edited one still knows what its file holds.
    Versions get_versions() const { return *_versions; }
    void set_versions(int current, int saved) { *_versions = {current, saved}; }
    // Answers for the circuit that owns the file this one is written in: its
    // versions, and its signal analyzer lists.
    bool has_unsaved_changes() const;

    // An absent key is created with an empty list.
    std::vector<std::string>& get_signal_analyzer_ports(const std::string& key);
    void set_signal_analyzer_ports(const std::string& key, const std::vector<std::string>& ports);
    // Every list, under the key it is kept by.
    using SignalAnalyzerLists = std::map<std::string, std::vector<std::string>>;
    const SignalAnalyzerLists& signal_analyzer_lists() const { return _signal_analyzer_ports; }
    void set_signal_analyzer_lists(SignalAnalyzerLists lists) { _signal_analyzer_ports = std::move(lists); }
    // The lists as the circuit's own file holds them: those read with it, or
    // those of the last save that went through. Lists that differ from them
    // are unsaved work of the file, as a change of the circuit is; an empty
    // list is as good as none, since the file gives none back.
    const SignalAnalyzerLists& stored_signal_analyzer_lists() const { return _stored_signal_analyzer_ports; }
    void set_stored_signal_analyzer_lists(SignalAnalyzerLists lists)
    {
        _stored_signal_analyzer_ports = std::move(lists);
    }

    // Makes every ancestor use this edited definition, keeping the positions
    // of the ancestors' instances. The other instances of each edited type are
    // new objects afterwards and the old ones, like the replaced declarations,
    // are deleted; this circuit and its ancestors stay the same objects.
    void propagate_to_instances();

    // Writes the circuit file and then its layout file, and marks the circuit
    // saved once both are written: its versions and its signal analyzer
    // lists. A failed circuit write throws its Error; a failed layout write
    // gives its message and leaves the circuit file as written, for the
    // caller to put back before the user hears of it: no box stands over two
    // files on disk that do not belong together.
    std::optional<std::string> write_files();
    // The files of this circuit alone, saved as a set (FileSetSave): a failed
    // layout write puts the circuit file back, then tells the user and gives
    // false; a failed circuit write throws its Error.
    bool save();
    void save_circuit_file(const QString& path);

    // One warning to the user for every net of this circuit and of its laid-out
    // sub-circuits that the action left with fewer than two ports.
    void report_degenerate_nets(const std::string& action_name);

    // The layout file (LaidOutCircuitLayout.cpp). The records as one JSON
    // object, for copies and the clipboard; the file itself is written
    // straight from the records by LayoutTextWriter, with the same bytes as
    // this object's indented document. Instances of a local sub-circuit type
    // drawn alike share one drawing there (SharedInteriorLayouts).
    QJsonObject layout_to_json();
    // A part of a circuit level that was never shown has no node record: the
    // layout lists only the parts that have one, so such a level writes back
    // what it read, or nothing. None when the part has none.
    static const Dict* node_record(const Component& component);
    // Reading a layout leaves every circuit a view record, empty when the
    // file had none; an empty one restores nothing and is not written.
    bool has_view_record() const;
    // Tells the user of a "File Write Failure" and gives false when the file cannot be written.
    bool save_layout_file(const QString& path);
    // The user is told of problems in one "Layout file load error"; what was applied
    // before one stays applied.
    void load_layout_file(const QString& path);
    void load_layout(const QJsonObject& layout);
    void load_node_layout(const QJsonObject& record, const std::string& instance_name, bool load_sub_circuit);
    // The layout file that belongs to the circuit file written at the path;
    // names it in "Layout" when that is empty.
    QString get_layout_path(const std::string& circuit_file_path);
    // The layout file last read or written for the circuit; empty when none.
    QString get_layout_file_path() const;
    void set_layout_file_path(const QString& path);

    // Undo snapshots (LaidOutCircuitSnapshots.cpp): numbered pairs of hidden
    // circuit and layout files beside the circuit's own file, or in a private
    // folder for an untitled document.
    QString get_snapshot_path(bool untitled, int n) const;
    QString get_current_snapshot_path(bool untitled) const;
    // Claims the file's history for this copy (HistoryLocks.h), drops the
    // redo branch, writes the state before the action and counts it. A write
    // failure throws one Error.
    void push_undo_state(const std::string& action_name, bool untitled);
    // The same for a file that an action made on another level changed,
    // whose state before is the snapshot of its version, written already: the
    // action is counted, to be written by write_current_snapshot.
    void count_undo_state(const std::string& action_name, bool untitled);
    void write_current_snapshot(const std::string& action_name, bool untitled);
    // What an action changed, as its two snapshots tell.
    enum class StepChange { nothing, layout_only, circuit };
    // After write_current_snapshot: when the action changed nothing, its
    // state after is removed and the count steps back, so that it leaves no
    // undo step. Tells what the action changed; without a state before it,
    // the circuit counts as changed.
    StepChange drop_step_if_unchanged(bool untitled);
    // Another branch of the history starts at this version: the snapshots
    // after it go, and a saved version among them is no longer one to reach.
    void drop_redo_branch(bool untitled);
    // Removes this copy's history of the file and lets go of its claim; the
    // snapshots of a file this copy never claimed stay.
    void discard_undo_history(bool untitled);
    void remove_undo_snapshots(bool untitled);
    void restore_layout_metadata(const std::string& layout);

private:
    void _require_file_circuit() const;
    // An undo snapshot holds every declaration, a saved file those in use.
    void _write_circuit_file(const std::string& path, bool snapshot);
    std::string _signal_analyzer_ports_text() const;
    void _read_signal_analyzer_ports();
    void _register_net_stub(std::unique_ptr<NetStub> stub);

    void _import_layout(const CircuitSpec* spec);
    // Traces a record whose component does not exist.
    void _apply_node_layout(Component* component, const QJsonObject& record, const std::string& instance_name,
                            bool load_sub_circuit);
    // The "Layout" metadata when it is a bare file name; any other value could
    // make a save write elsewhere and counts as empty.
    std::string _layout_name() const;
    // Throws Error when the file cannot be written whole.
    void _write_layout_file(const QString& path);
    QJsonObject _read_layout_json(const QString& path) const;
    void _alert_layout_load_error(const std::string& text) const;

    // The file whose history this circuit's snapshots are; empty for the
    // root of an untitled document, whose history is the run's own.
    QString _history_file(bool untitled) const;
    // Claims the file's history for this copy (HistoryLocks.h) before any of
    // its snapshots is written or removed; throws Error where no folder for
    // it can be had.
    void _claim_history(bool untitled) const;
    // This copy claimed the history, or it is the run's own.
    bool _keeps_history(bool untitled) const;
    void _write_snapshot(const std::string& action_name, bool untitled);
    void _count_action(const std::string& action_name);
    void _delete_snapshots_from(bool untitled, int first) const;

    bool _lock_flag = true;
    DocumentUser* _user = nullptr;
    std::shared_ptr<Versions> _versions = std::make_shared<Versions>();
    std::string _last_action;
    std::map<std::string, std::unique_ptr<NetStub>> _net_stubs;
    SignalAnalyzerLists _signal_analyzer_ports;
    SignalAnalyzerLists _stored_signal_analyzer_ports;
    // A stand-in's layout of the contents it stands for, as last loaded into
    // it or taken from the circuit it was copied from; empty when that is
    // the layout of its type's declaration.
    QJsonObject _stand_in_layout;
};
