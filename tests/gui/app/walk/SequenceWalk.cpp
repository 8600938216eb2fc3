#include "SequenceWalk.h"

#include "CircuitObjects.h"
#include "Draws.h"
#include "SequenceEntries.h"

#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/ProgramProbe.h"
#include "Support/SequenceEditorFixture.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "Value.h"
#include "Verification/CircuitVerifier.h"
#include "app/GuiApp.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/VerificationIssueList.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>

#include <algorithm>

namespace {

using Action = WalkStep::Action;

CoreModel& document()
{
    return ShownCircuit::document();
}

const Circuit& root()
{
    return *document().get_root_circuit();
}

std::string sequence_text()
{
    return TestSequenceFileWriter().text(SequenceEditorFixture::sequence());
}

std::vector<SequenceEntry> traces()
{
    return trace_entries(GuiApp::instance()->get_signal_analyzer()->signal_names());
}

// A trace of every port and net of the hierarchy, as the analyzer's menus
// add them.
void trace_everything()
{
    SignalAnalyzer& analyzer = *GuiApp::instance()->get_signal_analyzer();
    for (const CircuitObject& object : circuit_objects(root())) {
        if (object.kind == Named::port)
            analyzer.add_port_trace(root().find_port_by_path(object.path));
        else if (object.kind == Named::net)
            analyzer.add_net_trace(root().find_net_by_path(object.path));
    }
}

// How the circuit file stores the traces for the sequence "s.tv".
std::string stored_traces(const std::vector<SequenceEntry>& entries)
{
    std::string text = "s.tv:";
    for (const SequenceEntry& entry : entries)
        text += (entry.net ? "#" : "") + entry.name + ",";
    return text + ";";
}

bool offered(const char* action)
{
    return program_probe::child(action)->isEnabled();
}

// What the step's event left posted (the editor's removal, a refusal's
// box) is handled before the step is judged.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the console's "tavrion -v" does with two files, in this process
// (a process of its own would cost a walk more than its steps): both files
// read afresh and the circuit run through the sequence, its outputs
// compared; the console prints each mismatch, this counts them.
class FileVerification : public CircuitVerifier {
public:
    FileVerification(const std::string& circuit, const std::string& sequence) : CircuitVerifier(circuit, sequence, 0)
    {
    }

private:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

WalkFailure failure(const std::string& check, const std::string& detail)
{
    return {check, detail};
}

std::string last_name(const std::string& path)
{
    return path.substr(path.rfind('.') + 1);
}

const Circuit* sub_circuit(const Component* part)
{
    return dynamic_cast<const Circuit*>(part);
}

// The names the step can act on in the circuit shown at `level`: its parts,
// its own ports (at the top also the ports of the sub-circuit instances,
// which a rename or a removal changes in the sub-circuit's type) and nets.
std::vector<std::string> names_at(const Circuit& shown, bool at_top, Named kind)
{
    std::vector<std::string> names;
    switch (kind) {
    case Named::part:
        for (const Component* part : shown.get_components())
            names.push_back(part->get_name());
        break;
    case Named::net:
        for (const Net* net : shown.get_nets())
            names.push_back(net->get_name());
        break;
    case Named::port:
        for (const Port* port : shown.get_ports())
            names.push_back(port->get_name());
        if (at_top)
            for (const Component* part : shown.get_components())
                if (sub_circuit(part))
                    for (const Port* port : part->get_ports())
                        names.push_back(part->get_name() + "." + port->get_name());
        break;
    }
    return names;
}

std::string compared(const std::string& expected, const std::string& actual)
{
    return "expected:\n" + expected + "actual:\n" + actual;
}

} // namespace

std::string SequenceWalk::Verdict::describe() const
{
    return error ? "error: " + text : std::to_string(mismatches) + " mismatch(es)";
}

SequenceWalk::SequenceWalk(const RandomDesign& design)
    : _design(design),
      _files(std::make_unique<SequenceEditorFixture>(QByteArray::fromStdString(design.circuit),
                                                     QByteArray::fromStdString(design.sequence))),
      _boxes(std::make_unique<DialogAnswerer>())
{
    // Every box is a finding: none of the steps asks the user anything, and
    // the program refuses what it refuses without a box.
    _boxes->act_on_every([this](QWidget& dialog) {
        QString text = dialog.windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            text += ": " + box->text();
            QAbstractButton* button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
            if (button)
                button->click();
        } else if (auto* modal = qobject_cast<QDialog*>(&dialog)) {
            modal->reject();
        } else {
            dialog.close();
        }
        _box_texts << text;
    });
}

SequenceWalk::~SequenceWalk()
{
    _boxes.reset();
    _files.reset();
}

SequenceWalk::Point SequenceWalk::_now() const
{
    return {sequence_text(), entries_text(traces()), circuit_outline(root())};
}

int SequenceWalk::_version() const
{
    return document().get_current_file_circuit()->get_versions().current;
}

std::optional<WalkFailure> SequenceWalk::start()
{
    settle();
    if (auto found = _boxes_shown("loading the design"))
        return found;
    trace_everything();
    _history = {_now()};
    _at = 0;
    _first_version = _version();
    if (!_design.names_nothing) {
        const Verdict verdict = _program_verdict();
        if (verdict.error || verdict.mismatches != 0)
            return failure("the design as drawn does not verify (a fault of the walk's design or of the program)",
                           verdict.describe() + "\ncircuit:\n" + _design.circuit + "sequence:\n" + _design.sequence);
    }
    return _history_offered();
}

WalkStep SequenceWalk::draw(std::mt19937& random) const
{
    WalkStep step;
    const double roll = draws::fraction(random);
    if (roll < 0.2 && offered("actionUndo")) {
        step.action = Action::undo;
        return step;
    }
    if (roll < 0.32 && offered("actionRedo")) {
        step.action = Action::redo;
        return step;
    }

    std::vector<std::string> instances;
    for (const Component* part : root().get_components())
        if (sub_circuit(part))
            instances.push_back(part->get_name());
    if (!instances.empty() && draws::chance(random, 0.35))
        step.level = draws::one_of(random, instances);
    const Circuit& shown = step.level.empty() ? root() : *sub_circuit(root().find_component_by_path(step.level));

    const auto paste = [this, &step] {
        step.action = Action::paste;
        // A sub-circuit goes into no instance of itself.
        if (_clipboard_holds_sub_circuit)
            step.level.clear();
        return step;
    };
    const double what = draws::fraction(random);
    if (what >= 0.9 && _clipboard_filled)
        return paste();
    // With nothing to paste, a rename.
    step.action = what < 0.55 || what >= 0.9 ? Action::rename : what < 0.75 ? Action::remove : Action::cut;

    std::vector<Named> kinds;
    for (Named kind : {Named::part, Named::port, Named::net})
        if (!names_at(shown, step.level.empty(), kind).empty())
            kinds.push_back(kind);
    if (kinds.empty())
        return paste();
    step.kind = draws::one_of(random, kinds);
    step.name = draws::one_of(random, names_at(shown, step.level.empty(), step.kind));
    if (step.action != Action::rename)
        return step;

    // Into another object's name (of any kind), back into a name given up,
    // into a name the sequence holds (one that names nothing among them), or
    // into a new one.
    std::vector<std::string> pool;
    const double into = draws::fraction(random);
    if (into < 0.4) {
        for (Named kind : {Named::part, Named::port, Named::net})
            for (const std::string& name : names_at(shown, false, kind))
                pool.push_back(name);
    } else if (into < 0.6) {
        pool = _given_up;
    } else if (into < 0.85) {
        for (const SequenceEntry& entry : sequence_entries(SequenceEditorFixture::sequence()))
            pool.push_back(last_name(entry.name));
    }
    const std::string current = last_name(step.name);
    pool.erase(std::remove(pool.begin(), pool.end(), current), pool.end());
    if (pool.empty())
        pool = {"t1", "t2", "t3"};
    step.new_name = draws::one_of(random, pool);
    return step;
}

std::optional<WalkFailure> SequenceWalk::take(const WalkStep& step, bool& taken)
{
    taken = false;
    _box_texts.clear();
    std::optional<WalkFailure> found;
    if (step.action == Action::undo || step.action == Action::redo)
        found = _step_in_history(step.action == Action::redo, taken);
    else
        found = _edit(step, taken);
    if (found || !taken)
        return found;
    return _history_offered();
}

std::optional<WalkFailure> SequenceWalk::_step_in_history(bool forward, bool& taken)
{
    QAction* action = program_probe::child<QAction>(forward ? "actionRedo" : "actionUndo");
    if (!action->isEnabled())
        return std::nullopt;
    taken = true;
    // Undo and redo are offered only where the history goes on (checked
    // after every step).
    const std::size_t target = forward ? _at + 1 : _at - 1;
    action->trigger();
    settle();
    const std::string what = forward ? "redo" : "undo";
    if (auto found = _boxes_shown(what))
        return found;
    _at = target;
    if (auto found = _compare_with_point(what + " gives back another", _history[_at]))
        return found;
    if (_version() != _first_version + static_cast<int>(_at))
        return failure(what + " leads to another version than the history's",
                       std::to_string(_version() - _first_version) + " instead of " + std::to_string(_at));
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_edit(const WalkStep& step, bool& taken)
{
    if (!_go_to(step.level))
        return std::nullopt;
    GuiCircuit& canvas = ShownCircuit::canvas();
    GuiNode* node = nullptr;
    GuiPort* port = nullptr;
    GuiNet* net = nullptr;
    SelectableObject* item = nullptr;
    if (step.action != Action::paste) {
        switch (step.kind) {
        case Named::part: item = node = canvas.find_node(step.name); break;
        case Named::port: item = port = canvas.find_port(step.name); break;
        case Named::net: item = net = canvas.find_net(step.name); break;
        }
        if (!item || (net && step.action == Action::rename && !net->first_segment()))
            return std::nullopt;
    }
    taken = true;

    const FollowingModel following(SequenceEditorFixture::sequence(), root(), *document().get_current_circuit());
    const FollowingModel traces_following(traces(), root(), *document().get_current_circuit());
    const Point before = _now();
    const int version = _version();
    const bool cuts_sub_circuit = node && node->is_circuit();
    canvas.clear_selection();
    switch (step.action) {
    case Action::rename:
        if (node)
            node->start_rename();
        else if (port)
            port->start_rename();
        else
            net->first_segment()->start_rename();
        if (!canvas_lookup::open_editor())
            return failure("a rename opens no editor on the canvas", step.text());
        canvas_lookup::commit_rename(QString::fromStdString(step.new_name));
        _given_up.push_back(last_name(step.name));
        break;
    case Action::remove:
    case Action::cut:
        item->set_selected(true);
        program_probe::child(step.action == Action::cut ? "actionCut" : "actionDelete")->trigger();
        break;
    case Action::paste: program_probe::child("actionPaste")->trigger(); break;
    case Action::undo:
    case Action::redo: break;
    }
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    if (step.action == Action::cut) {
        _clipboard_filled = true;
        _clipboard_holds_sub_circuit = cuts_sub_circuit;
    }

    const int now = _version();
    if (now == version) {
        // A begun edit ends the redo branch even when it then changes
        // nothing; one that never began (nothing to paste) leaves it.
        if (!offered("actionRedo"))
            _history.resize(_at + 1);
        return _compare_with_point("an edit that made no step changed the", before);
    }
    if (now != version + 1)
        return failure("an edit moved the history by more than one step", std::to_string(now - version));
    const std::string expected = entries_text(following.expected(root()));
    const std::string actual = entries_text(sequence_entries(SequenceEditorFixture::sequence()));
    if (expected != actual)
        return failure("the sequence did not follow the edit as its circuit asks",
                       compared(expected, actual) + "sequence before the edit:\n" + before.sequence
                           + "sequence after it:\n" + sequence_text());
    const std::string traces_expected = entries_text(traces_following.expected(root()));
    if (traces_expected != entries_text(traces()))
        return failure("the traces did not follow the edit as its circuit asks",
                       compared(traces_expected, entries_text(traces())) + "traces before the edit:\n" + before.traces);
    _history.resize(_at + 1);
    _history.push_back(_now());
    ++_at;
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_compare_with_point(const std::string& what, const Point& point) const
{
    const Point now = _now();
    if (now.sequence != point.sequence)
        return failure(what + " sequence", compared(point.sequence, now.sequence));
    if (now.traces != point.traces)
        return failure(what + " traces", compared(point.traces, now.traces));
    if (now.circuit != point.circuit)
        return failure(what + " circuit", compared(point.circuit, now.circuit));
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_boxes_shown(const std::string& during)
{
    if (_box_texts.isEmpty())
        return std::nullopt;
    const QString first = _box_texts.first();
    const std::string title = first.left(first.indexOf(':')).toStdString();
    return failure("a box came up: " + title,
                   "during " + during + ":\n" + _box_texts.join('\n').toStdString() + "\nsequence now:\n"
                       + sequence_text());
}

std::optional<WalkFailure> SequenceWalk::_history_offered() const
{
    const bool undo = _at > 0;
    const bool redo = _at + 1 < _history.size();
    if (offered("actionUndo") != undo || offered("actionRedo") != redo)
        return failure("undo or redo offered where the history has nowhere to go, or not offered where it has",
                       "at point " + std::to_string(_at) + " of " + std::to_string(_history.size())
                           + ": undo offered " + (offered("actionUndo") ? "yes" : "no") + ", redo offered "
                           + (offered("actionRedo") ? "yes" : "no"));
    return std::nullopt;
}

bool SequenceWalk::_go_to(const std::string& level) const
{
    CoreModel& model = document();
    if (!model.is_at_root() && model.get_current_circuit()->get_instance_path() == std::vector<std::string>{level})
        return true;
    while (!model.is_at_root())
        program_probe::window().leave_sub_circuit();
    if (level.empty())
        return true;
    if (!sub_circuit(root().find_component_by_path(level)) || level.find('.') != std::string::npos)
        return false;
    program_probe::window().enter_sub_circuit(level);
    return !model.is_at_root();
}

std::optional<WalkFailure> SequenceWalk::_save_and_read_back()
{
    _go_to("");
    _box_texts.clear();
    program_probe::child("actionSave_Circuit")->trigger();
    GuiApp::instance()->save_test_sequence();
    settle();
    if (auto found = _boxes_shown("saving"))
        return found;
    const Point now = _now();
    try {
        const CircuitSpec spec(_files->file("c.ctc"));
        Circuit read(spec.get_name(), nullptr);
        read.build_from_spec(&spec);
        if (circuit_outline(read) != now.circuit)
            return failure("the saved circuit reads back as another", compared(now.circuit, circuit_outline(read)));
        const std::string stored = stored_traces(traces());
        if (read.get_metadata("SignalAnalyzerPorts") != stored)
            return failure("the saved circuit holds other traces than the analyzer shows",
                           compared(stored + "\n", read.get_metadata("SignalAnalyzerPorts") + "\n"));
    } catch (const Error& error) {
        return failure("the saved circuit does not read back", error.message);
    }
    try {
        const TestSequence read(_files->file("s.tv"));
        if (TestSequenceFileWriter().text(read) != now.sequence)
            return failure("the saved sequence reads back as another",
                           compared(now.sequence, TestSequenceFileWriter().text(read)));
    } catch (const Error& error) {
        return failure("the saved sequence does not read back", error.message + "\n" + now.sequence);
    }
    return std::nullopt;
}

SequenceWalk::Verdict SequenceWalk::_program_verdict()
{
    _box_texts.clear();
    SimulationControl& panel = *GuiApp::instance()->get_simulation_control();
    QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
    panel.start_simulation(true);
    Verdict verdict;
    if (finished.isEmpty() && !finished.wait(60000)) {
        verdict.error = true;
        verdict.text = "the run did not end within a minute";
        return verdict;
    }
    settle();
    verdict.error = panel.is_failed_run() || !_box_texts.isEmpty();
    verdict.text = _box_texts.join('\n').toStdString();
    verdict.mismatches = document().get_issue_list()->count();
    _box_texts.clear();
    return verdict;
}

SequenceWalk::Verdict SequenceWalk::_console_verdict() const
{
    Verdict verdict;
    try {
        FileVerification console(_files->file("c.ctc"), _files->file("s.tv"));
        console.run();
        verdict.mismatches = console.mismatch_count();
    } catch (const Error& error) {
        verdict.error = true;
        verdict.text = error.message;
    }
    return verdict;
}

std::optional<WalkFailure> SequenceWalk::finish()
{
    if (auto found = _save_and_read_back())
        return found;
    const Verdict program = _program_verdict();
    const Verdict console = _console_verdict();
    if (program.error != console.error || (!program.error && program.mismatches != console.mismatches))
        return failure("the program's verification and the console's disagree on the saved pair",
                       "program: " + program.describe() + "\nconsole: " + console.describe() + "\nsequence:\n"
                           + sequence_text());

    while (offered("actionUndo")) {
        bool taken = false;
        auto found = _step_in_history(false, taken);
        if (!found)
            found = _history_offered();
        if (found) {
            found->detail = "(undoing back to the start after the steps)\n" + found->detail;
            return found;
        }
    }
    if (_at != 0)
        return failure("undo stops before the start", "at point " + std::to_string(_at));
    if (auto found = _save_and_read_back())
        return found;
    const std::string saved = SequenceEditorFixture::read(_files->path("s.tv")).toStdString();
    if (saved != _history.front().sequence)
        return failure("undone to the start, the saved sequence is not the one loaded",
                       compared(_history.front().sequence, saved));
    if (!_design.names_nothing) {
        const Verdict back = _console_verdict();
        if (back.error || back.mismatches != 0)
            return failure("undone to the start, the saved pair does not verify", back.describe());
    }
    return std::nullopt;
}
