#include "document/CoreModel.h"

#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/FileSystemHelpers.h"
#include "Support/ScopedTimer.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileReader.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "document/AnalyzerTraces.h"
#include "document/DocumentUser.h"
#include "document/FileCircuitPlace.h"
#include "document/FileCircuitStates.h"
#include "document/FileSetSave.h"
#include "document/ImportedFile.h"
#include "document/LaidOutCircuit.h"
#include "document/VerificationIssueList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The reader words its messages for the console, where the file is the one
// on the command line; many name only a line. A box shown far from the file
// names it around the reader's text.
void read_test_sequence_file(const std::string& path, TestSequence& sequence)
{
    try {
        TestSequenceFileReader().read(path, sequence);
    } catch (const Error& error) {
        // The message shows the path as every message shows a file's name.
        const std::string quoted = "'" + path_for_message(path) + "'";
        if (error.message.find(quoted) == std::string::npos)
            throw Error("The test sequence file %s cannot be read:\n%s", quoted.c_str(), error.message.c_str());
        throw;
    }
}

QString clean_path(const std::string& path)
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

// The folder of a circuit file, from which the keys of its signal analyzer
// lists name the sequence files.
QString key_folder(const std::string& circuit_file)
{
    return QFileInfo(clean_path(circuit_file)).absolutePath();
}

// The lists under the keys that name the same sequence files from another
// folder, so that a circuit saved elsewhere keeps one list per sequence.
LaidOutCircuit::SignalAnalyzerLists lists_named_from(const LaidOutCircuit::SignalAnalyzerLists& lists,
                                                     const QString& old_folder, const QString& new_folder)
{
    LaidOutCircuit::SignalAnalyzerLists renamed;
    for (const auto& [key, list] : lists) {
        // The list of a sequence without a file names none.
        if (key.empty()) {
            renamed[key] = list;
            continue;
        }
        const QString sequence = QDir::cleanPath(QDir(old_folder).absoluteFilePath(QString::fromStdString(key)));
        renamed[relative_path(sequence.toStdString(), new_folder.toStdString())] = list;
    }
    return renamed;
}

} // namespace

CoreModel::CoreModel() : _issue_list(std::make_unique<VerificationIssueList>())
{
    new_circuit();
}

CoreModel::~CoreModel()
{
    _navigation.clear();
    _root.reset();
    _test_sequence.reset();
    _issue_list.reset();
}

void CoreModel::set_user(DocumentUser* user)
{
    _user = user;
    if (_root)
        _root->set_user(user);
}

void CoreModel::set_log_sink(SimLog* sink)
{
    _log_sink = sink;
    if (_root)
        _root->set_log_sink(sink);
}

void CoreModel::set_analyzer_traces(AnalyzerTraces* traces)
{
    _traces = traces;
}

void CoreModel::user_changed_traces()
{
    if (!_root)
        return;
    _record_signal_analyzer_ports();
    emit traces_kept();
}

void CoreModel::_show_layout_file()
{
    // Without a layout file of its own (never saved, or the file named is
    // missing) no other circuit's name may stay.
    const QString layout = get_current_file_circuit()->get_layout_file_path();
    emit status_changed(layout.isEmpty() ? QString() : QStringLiteral("Layout: ") + layout);
}

bool CoreModel::_untitled_for(const LaidOutCircuit* circuit) const
{
    return _untitled && circuit == _root.get();
}

void CoreModel::_install_root(std::unique_ptr<LaidOutCircuit> root)
{
    _navigation.clear();
    _root = std::move(root);
    _root->set_log_sink(_log_sink);
    _root->set_user(_user);
    _navigation.push_back(_root.get());
}

void CoreModel::new_circuit()
{
    auto root = std::make_unique<LaidOutCircuit>("Root", "root", nullptr);
    const QString placeholder = QDir::currentPath() + QDir::separator() + QStringLiteral("Unnamed.ctc");
    root->set_file_path(placeholder.toUtf8().toStdString());
    _install_root(std::move(root));
    emit document_replaced();
    _untitled = true;
    update_undo_redo_actions();
    clear_results();
}

void CoreModel::drop_circuit()
{
    remove_undo_snapshots();
    emit leaving_shown_circuit();
    _navigation.clear();
    _root.reset();
}

void CoreModel::open_file(const QString& path)
{
    // Read whole before anything of the open document goes: a file that
    // cannot be read leaves the circuit, its level and its undo history.
    std::vector<StoppedHistory> recovered_from;
    std::unique_ptr<LaidOutCircuit> loaded = load_with_recovery(path.toUtf8().toStdString(), recovered_from);
    remove_undo_snapshots();
    _put_root_in_place(std::move(loaded));
    // Only here: an undo reads the circuit back and has nothing new to say.
    _root->log_file_warnings();
    _untitled = false;
    _keep_recovered_work(std::move(recovered_from));
    emit document_replaced();
    show_circuit();
    update_undo_redo_actions();
    clear_results();
}

void CoreModel::_put_root_in_place(std::unique_ptr<LaidOutCircuit> root)
{
    emit leaving_shown_circuit();
    _install_root(std::move(root));
}

LaidOutCircuit* CoreModel::_put_in_place(LaidOutCircuit& old, std::unique_ptr<LaidOutCircuit> loaded)
{
    if (old.is_root()) {
        _put_root_in_place(std::move(loaded));
        return _root.get();
    }
    loaded->set_type(old.get_type());
    loaded->set_name(old.get_name());
    emit leaving_shown_circuit();
    LaidOutCircuit* parent = old.get_parent_circuit();
    // The levels from the old circuit down go with it.
    _navigation.erase(std::find(_navigation.begin(), _navigation.end(), &old), _navigation.end());
    return static_cast<LaidOutCircuit*>(parent->replace_owned_component(&old, std::move(loaded)));
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_circuit_file(const std::string& path,
                                                             const FileSubstitutes& substitutes)
{
    CircuitSpec spec(path, substitutes);
    return LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr, _log_sink, _user);
}

void CoreModel::show_circuit()
{
    _show_circuit(!get_current_file_circuit()->get_layout_file_path().isEmpty());
}

void CoreModel::_show_circuit(bool layout_read)
{
    emit building_view(layout_read);
    // A new circuit has never had a file, nor a layout file to miss.
    if (!layout_read && !_untitled_for(get_current_file_circuit()) && _user)
        _user->warning("Layout not found", "Cannot find the layout for this circuit.");
    _show_layout_file();
    emit circuit_shown();
}

bool CoreModel::save()
{
    ScopedTimer timer("save");
    LaidOutCircuit* file = get_current_file_circuit();
    if (_untitled_for(file))
        return save_as();
    get_current_circuit()->propagate_to_instances();
    std::vector<LaidOutCircuit*> together;
    if (!_files_to_save_with(*file, true, together))
        return false;
    FileSetSave save;
    if (!_write_file_circuits(together, *file, save))
        return false;
    save.commit();
    // A copy that stops now has left no work the files lack.
    _record_history_positions();
    _show_layout_file();
    emit saved();
    return true;
}

bool CoreModel::_files_to_save_with(LaidOutCircuit& file, bool above, std::vector<LaidOutCircuit*>& together)
{
    // A file stands for every circuit of it: one unsaved instance of a
    // sub-circuit file ties it, wherever it lies.
    std::set<QString> tied;
    for_each_file_circuit(file, [this, &tied](LaidOutCircuit& below) { tied.insert(_snapshot_key(&below)); });
    if (above)
        for (const LaidOutCircuit* outer : _file_circuits_above(file))
            tied.insert(_snapshot_key(outer));
    tied.erase(_snapshot_key(&file));
    std::vector<std::string> names;
    for (LaidOutCircuit* unsaved : get_unsaved_file_circuits()) {
        // An untitled root has no file to open with the others.
        if (_untitled_for(unsaved) || !tied.count(_snapshot_key(unsaved)))
            continue;
        together.push_back(unsaved);
        names.push_back(QFileInfo(QString::fromStdString(unsaved->get_file_path())).fileName().toStdString());
    }
    if (together.empty())
        return true;
    const std::string name = QFileInfo(QString::fromStdString(file.get_file_path())).fileName().toStdString();
    return _user && _user->save_together(name, names);
}

bool CoreModel::_write_file_circuits(const std::vector<LaidOutCircuit*>& together, LaidOutCircuit& file,
                                     FileSetSave& save)
{
    if (is_at_root())
        _record_signal_analyzer_ports();
    emit layout_wanted();
    for (LaidOutCircuit* other : together)
        if (!save.save(*other))
            return false;
    return save.save(file);
}

void CoreModel::check_import(const std::string& path) const
{
    if (!_root || !ImportedFile(*_root, path).unsaved())
        return;
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    throw Error("'%s' has changes here that are not saved. Save them before you import the file again: it would be "
                "read as it lies on disk, without them.",
                name.c_str());
}

std::string CoreModel::signal_analyzer_key() const
{
    if (!_test_sequence || _test_sequence->file_path().empty() || !_root)
        return {};
    const QString sequence = clean_path(_test_sequence->file_path());
    return relative_path(sequence.toStdString(), key_folder(_root->get_resolved_file_path()).toStdString());
}

void CoreModel::_record_signal_analyzer_ports()
{
    std::vector<std::string> names;
    if (_traces)
        for (const AnalyzerTraces::Trace& trace : _traces->traces())
            names.push_back(trace.stored_name());
    _root->set_signal_analyzer_ports(signal_analyzer_key(), names);
}

bool CoreModel::save_as()
{
    const QString chosen =
        _user ? _user->save_path(QString::fromStdString(get_current_circuit()->get_file_path())) : QString();
    if (chosen.isEmpty())
        return false;
    ScopedTimer timer("save");
    LaidOutCircuit* file = get_current_file_circuit();
    // The other instances of the shown level take its edits under the name
    // they know, whatever becomes of the new one.
    get_current_circuit()->propagate_to_instances();
    // The files above still open with the file under its old name; the files
    // it imports are named from the new one and must be there as they are.
    std::vector<LaidOutCircuit*> together;
    if (!_files_to_save_with(*file, false, together))
        return false;
    // The circuit takes the new name only with its files written there: a
    // save that fails leaves it, its history and every window naming the
    // old one.
    const FileCircuitPlace old_place(*file);
    const std::string path = chosen.toUtf8().toStdString();
    if (file == _root.get())
        file->set_signal_analyzer_lists(lists_named_from(file->signal_analyzer_lists(),
                                                         key_folder(file->get_resolved_file_path()), key_folder(path)));
    file->rebase_declaration_paths(path);
    file->set_file_path(path);
    file->set_metadata("Layout", "");
    FileSetSave save;
    bool written = false;
    try {
        written = _write_file_circuits(together, *file, save);
    } catch (...) {
        old_place.restore();
        throw;
    }
    if (!written) {
        old_place.restore();
        return false;
    }
    save.commit();
    {
        // The undo history goes with the old name, its snapshots found where
        // that name puts them: they would bring the old name back, and the
        // steps of the other files name this one as it was.
        const FileCircuitPlace new_place(*file);
        old_place.restore();
        _written_snapshots.erase(_snapshot_key(file));
        _history.clear();
        try {
            file->discard_undo_history(_untitled_for(file));
        } catch (const Error&) {
            // No snapshot folder can be had, so there are no snapshots to remove.
        }
        new_place.restore();
    }
    file->set_versions(0, 0);
    if (file == _root.get())
        _untitled = false;
    // The new name holds: the levels above take it for their instances, and
    // so differ from their files, which name the old one.
    get_current_circuit()->propagate_to_instances();
    for (LaidOutCircuit* outer : _file_circuits_above(*file))
        outer->set_versions(outer->get_versions().current, -1);
    _record_history_positions();
    update_undo_redo_actions();
    _show_layout_file();
    emit saved();
    return true;
}

std::vector<LaidOutCircuit*> CoreModel::get_unsaved_file_circuits() const
{
    std::vector<LaidOutCircuit*> circuits;
    std::set<QString> files;
    if (_root)
        for_each_file_circuit(*_root, [this, &circuits, &files](LaidOutCircuit& circuit) {
            if (circuit.has_unsaved_changes() && files.insert(_snapshot_key(&circuit)).second)
                circuits.push_back(&circuit);
        });
    return circuits;
}

bool CoreModel::save_all_unsaved()
{
    emit layout_wanted();
    FileSetSave save;
    for (LaidOutCircuit* circuit : get_unsaved_file_circuits())
        if (!save.save(*circuit))
            return false;
    save.commit();
    _record_history_positions();
    return true;
}

void CoreModel::propagate_edits(LaidOutCircuit* circuit)
{
    // Propagating deletes the instances it replaces, which are never on the
    // way from the root to the circuit propagated: from a circuit off that way
    // it could delete a level the navigation stack and the canvas still show.
    if (std::find(_navigation.begin(), _navigation.end(), circuit) == _navigation.end())
        throw Error("Programming Error: edits are propagated only from a shown level or one above it.");
    circuit->propagate_to_instances();
}

// The sequence changes kept with the undo steps belong to the sequence they
// were made on: another sequence, or its file read again, drops them.
void CoreModel::new_test_sequence()
{
    _test_sequence = std::make_unique<TestSequence>(true);
    _history.forget_sequence_changes();
    set_test_sequence_saved();
    clear_results();
}

void CoreModel::drop_test_sequence()
{
    _test_sequence.reset();
    _history.forget_sequence_changes();
    clear_results();
}

void CoreModel::clear_results()
{
    if (_root) {
        // Parts that start drive their outputs through the process's one
        // simulator, made here when no run has made it yet; without it every
        // driven output wrote an error line. What they post waits in its
        // queue, which the next run empties.
        EventSimulator::create(nullptr);
        _root->reset();
        _root->start(0);
    }
    _issue_list->clear();
    _time_keeper.drop_results(_test_sequence ? _test_sequence->end_time() : 0);
    emit results_cleared();
}

std::unique_ptr<TestSequence> CoreModel::read_test_sequence(const std::string& path)
{
    auto sequence = std::make_unique<TestSequence>();
    read_test_sequence_file(path, *sequence);
    return sequence;
}

void CoreModel::set_test_sequence(std::unique_ptr<TestSequence> sequence)
{
    drop_test_sequence();
    _test_sequence = std::move(sequence);
    set_test_sequence_saved();
}

void CoreModel::load_test_sequence(const std::string& path)
{
    set_test_sequence(read_test_sequence(path));
}

std::unique_ptr<TestSequence> CoreModel::reread_test_sequence() const
{
    if (!_test_sequence)
        return nullptr;
    auto sequence = std::make_unique<TestSequence>();
    // A file without a description of its own keeps the one shown.
    sequence->set_description(_test_sequence->description());
    read_test_sequence_file(_test_sequence->file_path(), *sequence);
    return sequence;
}

void CoreModel::replace_test_sequence_contents(std::unique_ptr<TestSequence> read)
{
    if (!_test_sequence || !read)
        return;
    *_test_sequence = std::move(*read);
    _history.forget_sequence_changes();
    set_test_sequence_saved();
    clear_results();
}

std::string CoreModel::_test_sequence_text() const
{
    if (!_test_sequence || !_test_sequence->header())
        return {};
    return TestSequenceFileWriter().text(*_test_sequence);
}

bool CoreModel::test_sequence_has_unsaved_changes() const
{
    return _test_sequence && _test_sequence_changed;
}

void CoreModel::mark_test_sequence_changed()
{
    _test_sequence_changed = true;
}

void CoreModel::set_test_sequence_saved()
{
    _test_sequence_file_text.reset();
    _test_sequence_changed = false;
}

void CoreModel::_keep_test_sequence_file_text()
{
    if (!_test_sequence_file_text && !_test_sequence_changed)
        _test_sequence_file_text = _test_sequence_text();
}

void CoreModel::_compare_test_sequence_with_file()
{
    _test_sequence_changed = !_test_sequence_file_text || _test_sequence_text() != *_test_sequence_file_text;
}

void CoreModel::follow_circuit_changes()
{
    _follow_traces();
    if (!_test_sequence || !_root || !_following)
        return;
    SequenceChange change = _following->changes(*_test_sequence, *_root);
    if (change.empty())
        return;
    emit test_sequence_changing();
    _keep_test_sequence_file_text();
    change.apply(*_test_sequence);
    _compare_test_sequence_with_file();
    _edit_sequence.append(std::move(change));
    emit test_sequence_changed();
}

void CoreModel::_follow_traces()
{
    if (!_traces || !_root || !_trace_following)
        return;
    TraceChange change = _trace_following->changes(*_traces, *_root);
    if (change.empty())
        return;
    change.apply(*_traces);
    _record_signal_analyzer_ports();
    _edit_traces.append(std::move(change));
}

void CoreModel::_step_test_sequence(SequenceChange& step, bool forward, const SequenceFollowing& made_since)
{
    bool announced = false;
    const auto announce = [this, &announced] {
        if (!announced) {
            emit test_sequence_changing();
            _keep_test_sequence_file_text();
        }
        announced = true;
    };
    if (!step.empty()) {
        announce();
        forward ? step.apply(*_test_sequence) : step.revert(*_test_sequence);
    }
    // An entry made since the last step whose object this version lacks (a
    // column added for a port that the edit made) goes, and comes back when
    // the step is taken the other way.
    SequenceChange followed = made_since.changes(*_test_sequence, *_root);
    if (!followed.empty()) {
        announce();
        followed.apply(*_test_sequence);
        forward ? step.append(std::move(followed)) : step.undo_first(std::move(followed));
    }
    if (!announced)
        return;
    _compare_test_sequence_with_file();
    emit test_sequence_changed();
}

void CoreModel::_step_traces(TraceChange& step, bool forward, const TraceFollowing& made_since)
{
    forward ? step.apply(*_traces) : step.revert(*_traces);
    // A trace made since the last step whose object this version lacks goes,
    // and comes back when the step is taken the other way.
    TraceChange followed = made_since.changes(*_traces, *_root);
    const bool changed = !step.empty() || !followed.empty();
    followed.apply(*_traces);
    forward ? step.append(std::move(followed)) : step.undo_first(std::move(followed));
    if (changed)
        _record_signal_analyzer_ports();
}
