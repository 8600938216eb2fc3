#include "document/CoreModel.h"

#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/FileSystemHelpers.h"
#include "Support/ScopedTimer.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileReader.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "simulation/SignalAnalyzer.h"
#include "document/VerificationIssueList.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QStringList>

#include <algorithm>

namespace {

// The reader words its messages for the console, where the file is the one
// on the command line; many name only a line. A box shown far from the file
// names it around the reader's text.
void read_test_sequence_file(const std::string& path, TestSequence& sequence)
{
    try {
        TestSequenceFileReader().read(path, sequence);
    } catch (Error& error) {
        if (error.message.find("'" + path + "'") == std::string::npos)
            error.message = "The test sequence file '" + path + "' cannot be read:\n" + error.message;
        throw;
    }
}

} // namespace

CoreModel::CoreModel(GuiApp* app) : _app(app), _issue_list(std::make_unique<VerificationIssueList>())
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

GuiCircuit* CoreModel::_canvas() const
{
    return _app->get_gui_circuit();
}

MainWindow* CoreModel::_main_window() const
{
    return _app->get_main_window();
}

void CoreModel::_show_status(const QString& text) const
{
    if (MainWindow* window = _main_window())
        window->statusBar()->showMessage(text);
}

void CoreModel::_show_layout_file() const
{
    // Without a layout file of its own (never saved, or the file named is
    // missing) no other circuit's name may stay.
    const QString layout = get_current_file_circuit()->get_layout_file_path();
    _show_status(layout.isEmpty() ? QString() : QStringLiteral("Layout: ") + layout);
}

bool CoreModel::_untitled_for(const LaidOutCircuit* circuit) const
{
    return _untitled && circuit == _root.get();
}

void CoreModel::_install_root(std::unique_ptr<LaidOutCircuit> root)
{
    _navigation.clear();
    _root = std::move(root);
    if (LogWindow* log = _app->get_log_window())
        _root->set_log_sink(log);
    _navigation.push_back(_root.get());
}

void CoreModel::new_circuit()
{
    auto root = std::make_unique<LaidOutCircuit>("Root", "root", nullptr);
    const QString placeholder = QDir::currentPath() + QDir::separator() + QStringLiteral("Unnamed.ctc");
    root->set_file_path(placeholder.toUtf8().toStdString());
    _install_root(std::move(root));
    _forget_shown_document();
    _untitled = true;
    update_undo_redo_actions();
    clear_results();
}

void CoreModel::_forget_shown_document() const
{
    if (MainWindow* window = _main_window())
        window->forget_views();
    // Their parts are gone with the old root; paths would find namesakes in
    // the new one.
    _app->close_component_windows();
}

void CoreModel::drop_circuit()
{
    remove_undo_snapshots();
    if (GuiCircuit* canvas = _canvas())
        canvas->clear();
    _navigation.clear();
    _root.reset();
}

void CoreModel::open_file(const QString& path)
{
    // Read whole before anything of the open document goes: a file that
    // cannot be read leaves the circuit, its level and its undo history.
    std::unique_ptr<LaidOutCircuit> loaded = load_with_recovery(path.toUtf8().toStdString());
    remove_undo_snapshots();
    _put_root_in_place(std::move(loaded));
    _untitled = false;
    _forget_shown_document();
    show_circuit();
    update_undo_redo_actions();
    clear_results();
}

void CoreModel::_put_root_in_place(std::unique_ptr<LaidOutCircuit> root)
{
    _canvas()->clear();
    _install_root(std::move(root));
}

LaidOutCircuit* CoreModel::replace_circuit(const QString& path)
{
    LaidOutCircuit* old = get_current_file_circuit();
    // Loaded first: a file that cannot be read leaves the document as it was.
    std::unique_ptr<LaidOutCircuit> loaded = load_with_recovery(path.toUtf8().toStdString());
    if (!old || old->is_root()) {
        _put_root_in_place(std::move(loaded));
        return _root.get();
    }
    loaded->set_type(old->get_type());
    loaded->set_name(old->get_name());
    loaded->set_locked(old->is_locked());
    const LaidOutCircuit::Versions versions = old->get_versions();
    loaded->set_versions(versions.current, versions.saved);
    _canvas()->clear();
    LaidOutCircuit* parent = old->get_parent_circuit();
    // The levels from the old circuit down go with it.
    _navigation.erase(std::find(_navigation.begin(), _navigation.end(), old), _navigation.end());
    return static_cast<LaidOutCircuit*>(parent->replace_owned_component(old, std::move(loaded)));
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_circuit_file(const std::string& path)
{
    CircuitSpec spec(path);
    return LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
}

void CoreModel::show_circuit()
{
    _show_circuit(!get_current_file_circuit()->get_layout_file_path().isEmpty());
}

void CoreModel::_show_circuit(bool layout_read)
{
    GuiCircuit* canvas = _canvas();
    canvas->_create_items(layout_read);
    if (layout_read) {
        canvas->restore_layout_reporting_errors();
    } else {
        canvas->restore_view();
        DisplayWarning("Layout not found", "Cannot find the layout for this circuit.");
    }
    _show_layout_file();
    // The items were made quietly; windows that follow the circuit hear of
    // the new one once (an open, an undo, a redo).
    emit canvas->circuit_changed();
    check_nets();
}

void CoreModel::check_nets()
{
    QStringList names;
    for (GuiNet* net : _canvas()->nets()) {
        if (net->port_count() > 1)
            continue;
        net->set_selected(true);
        names << QString::fromStdString(net->get_net()->get_name());
    }
    if (names.isEmpty())
        return;
    const QString text = QStringLiteral("There are graphical inconsistencies for some nets in this circuit.\n")
                         + QStringLiteral("The following nets have a graphical representation, but contain one or "
                                          "zero ports:\n")
                         + names.join(QStringLiteral(", ")) + QStringLiteral("\n")
                         + QStringLiteral("The recommended action is to remove these nets and recreate them "
                                          "manually.\n")
                         + QStringLiteral("Shall I remove these for you?");
    QMessageBox question(QMessageBox::Question, QStringLiteral("Net inconsistencies"), text,
                         QMessageBox::Yes | QMessageBox::No, _main_window());
    question.setDefaultButton(QMessageBox::NoButton);
    if (run_modal_dialog(question) != QMessageBox::Yes)
        return;
    UndoScope scope("Delete \"too few port\" - nets.");
    if (scope.is_refused())
        return;
    get_current_circuit()->remove_small_nets(2);
}

bool CoreModel::save()
{
    ScopedTimer timer("save");
    LaidOutCircuit* file = get_current_file_circuit();
    if (_untitled_for(file))
        return save_as();
    get_current_circuit()->propagate_to_instances();
    if (is_at_root())
        _record_signal_analyzer_ports();
    _canvas()->store_layout();
    if (!file->save())
        return false;
    if (MainWindow* window = _main_window())
        window->update_circuit_path();
    _show_layout_file();
    if (MainWindow* window = _main_window())
        window->update_window_title();
    return true;
}

std::string CoreModel::signal_analyzer_key() const
{
    if (!_test_sequence || _test_sequence->file_path().empty() || !_root)
        return {};
    const auto clean = [](const std::string& path) {
        return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    };
    const QString sequence = clean(_test_sequence->file_path());
    const QString folder = QFileInfo(clean(_root->get_resolved_file_path())).absolutePath();
    return relative_path(sequence.toStdString(), folder.toStdString());
}

void CoreModel::_record_signal_analyzer_ports()
{
    _root->set_signal_analyzer_ports(signal_analyzer_key(), _app->get_signal_analyzer()->signal_names());
}

bool CoreModel::save_as()
{
    const QString chosen = _app->run_file_dialog(QObject::tr("Save Circuit File As..."),
                                                 QObject::tr("Circuit Files (*.ctc)"), 1,
                                                 QString::fromStdString(get_current_circuit()->get_file_path()));
    if (chosen.isEmpty())
        return false;
    LaidOutCircuit* file = get_current_file_circuit();
    const std::string path = chosen.toUtf8().toStdString();
    _written_snapshots.erase(_snapshot_key(file));
    try {
        file->discard_undo_history(_untitled_for(file));
    } catch (const Error&) {
        // No snapshot folder can be had, so there are no snapshots to remove.
    }
    file->rebase_declaration_paths(path);
    file->set_file_path(path);
    file->set_metadata("Layout", "");
    if (file == _root.get())
        _untitled = false;
    update_undo_redo_actions();
    return save();
}

std::vector<LaidOutCircuit*> CoreModel::get_unsaved_file_circuits() const
{
    std::vector<LaidOutCircuit*> circuits;
    if (_root)
        _root->collect_unsaved_file_circuits(circuits);
    return circuits;
}

bool CoreModel::save_all_unsaved()
{
    bool saved = true;
    for (LaidOutCircuit* circuit : get_unsaved_file_circuits())
        saved = circuit->save() && saved;
    return saved;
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

void CoreModel::new_test_sequence()
{
    _test_sequence = std::make_unique<TestSequence>(true);
    clear_results();
}

void CoreModel::drop_test_sequence()
{
    _test_sequence.reset();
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
    _time_keeper.set_end_time(0);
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
}

void CoreModel::load_test_sequence(const std::string& path)
{
    set_test_sequence(read_test_sequence(path));
}

void CoreModel::reload_test_sequence()
{
    if (!_test_sequence)
        return;
    // The reader changes the sequence only once the whole file has been read.
    read_test_sequence_file(_test_sequence->file_path(), *_test_sequence);
    clear_results();
}
