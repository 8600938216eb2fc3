/*
 * Drives the program's window through random steps on a circuit and its test sequence, and checks
 * the document after them against a history kept here. start() loads and saves the design and
 * records the first point; draw() picks a step, take() carries it out through the program's own
 * actions and checks it, and finish() saves, reads back, verifies and undoes to the start. A point
 * of _history stands for one place in the undo history and _at is the present one. _added and
 * _added_traces keep account of what the user changed between points. start() must come first, as
 * the others build on _history[_at].
 */
#include "SequenceWalk.h"

#include "CircuitObjects.h"
#include "Draws.h"
#include "EditorAdditions.h"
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
#include "app/DocumentUserBoxes.h"
#include "app/GuiApp.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/FileCircuitStates.h"
#include "document/LaidOutCircuit.h"
#include "document/VerificationIssueList.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerRow.h"
#include "simulation/SimulationControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QSignalSpy>

#include <algorithm>
#include <set>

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

SignalAnalyzer& analyzer()
{
    return *GuiApp::instance()->get_signal_analyzer();
}

std::vector<SequenceEntry> traces()
{
    return trace_entries(analyzer().traces());
}

// A trace of every port and net of the hierarchy, as the analyzer's menus
// add them.
void trace_everything()
{
    for (const CircuitObject& object : circuit_objects(root())) {
        if (object.kind == Named::port)
            analyzer().add_port_trace(root().find_port_by_path(object.path));
        else if (object.kind == Named::net)
            analyzer().add_net_trace(root().find_net_by_path(object.path));
    }
}

// A click on the trace at that place and one on the analyzer's button that
// removes the traces selected.
void untrace(std::size_t place)
{
    // The traces are the rows from index 1 on, so the trace at place 0 is row 1.
    SignalAnalyzerRow* row = analyzer().rows()[place + 1];
    for (const QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent click(type);
        click.setButton(Qt::LeftButton);
        // In a release the button is named as the one that changed but is no longer among those
        // held down, which is how Qt reports a real click.
        click.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        click.setPos(QPointF(50, 15));
        click.setScenePos(row->scenePos() + click.pos());
        analyzer().scene()->sendEvent(row, &click);
    }
    analyzer().findChild<QAbstractButton*>("_detele_button")->click();
}

// How the circuit file stores the traces for the sequence "s.tv".
std::string stored_traces(const std::vector<SequenceEntry>& entries)
{
    // Port a and net mid give "s.tv:a,#mid,;": a comma follows each path, the last one too. The
    // text is compared whole with the circuit's metadata, so order and punctuation count.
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
    // Handling an event can post further ones, which a single pass may leave in the queue. The
    // rounds are bounded, so an event that keeps posting itself cannot hold the walk up here.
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
    // The mismatches are read as a number from mismatch_count() after run(), so nothing is done
    // with the single one.
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

WalkFailure failure(const std::string& check, const std::string& detail)
{
    return {check, detail};
}

std::string last_name(const std::string& path)
{
    // Without a dot rfind gives npos, and npos + 1 wraps round to 0, so "g1" comes back whole
    // while "u1.g1" gives "g1".
    return path.substr(path.rfind('.') + 1);
}

// Null for a null part as well as for a part that is no circuit, since dynamic_cast passes null
// through. _go_to() relies on that when the level it is sent to no longer exists.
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
        // Port a of the instance u1 is listed as "u1.a". _unlock() later splits such a name at the
        // dot to find the instance it has to unlock.
        if (at_top)
            for (const Component* part : shown.get_components())
                if (sub_circuit(part))
                    for (const Port* port : part->get_ports())
                        names.push_back(part->get_name() + "." + port->get_name());
        break;
    }
    return names;
}

// Those of the names (at the level) that entries of that kind hold; with
// `beside_namesakes`, only those an entry of another kind holds too.
std::vector<std::string> held_names(const std::vector<std::string>& names, const std::string& level, Named kind,
                                    bool beside_namesakes)
{
    const std::string prefix = level.empty() ? "" : level + ".";
    const std::vector<SequenceEntry> entries = sequence_entries(SequenceEditorFixture::sequence());
    const auto held = [&](const std::string& name, bool other_kind) {
        return std::any_of(entries.begin(), entries.end(), [&](const SequenceEntry& entry) {
            // The inequality works as a switch: with other_kind false an entry of the kind asked
            // for matches, with other_kind true one of a different kind under the same name.
            return entry.name == prefix + name && (entry.named() == kind) != other_kind;
        });
    };
    std::vector<std::string> chosen;
    for (const std::string& name : names)
        if (held(name, false) && (!beside_namesakes || held(name, true)))
            chosen.push_back(name);
    return chosen;
}

// Both texts should end in a newline, so that "actual:" begins a line of its own. Callers that
// compare a single line without one add it themselves.
std::string compared(const std::string& expected, const std::string& actual)
{
    return "expected:\n" + expected + "actual:\n" + actual;
}

// The entries by list and name, a line each.
std::string entry_names(const std::vector<SequenceEntry>& entries)
{
    std::string text;
    for (SequenceEntry entry : entries) {
        // The loop works on a copy, so clearing what the entry holds leaves the caller's list as
        // it was.
        entry.held.clear();
        text += entry.text() + "\n";
    }
    return text;
}

// The entries with the serials that tell namesakes apart.
std::string entries_with_serials(const std::vector<SequenceEntry>& entries)
{
    std::string text;
    for (const SequenceEntry& entry : entries)
        text += entry.text() + " #" + std::to_string(entry.serial) + "\n";
    return text;
}

bool holds_serial(const std::vector<SequenceEntry>& entries, EntrySerial serial)
{
    return std::any_of(entries.begin(), entries.end(),
                       [serial](const SequenceEntry& entry) { return entry.serial == serial; });
}

// The entries of `from` that `to` does not hold.
std::vector<SequenceEntry> left_out(const std::vector<SequenceEntry>& from, const std::vector<SequenceEntry>& to)
{
    // Entries are matched by serial alone. One that has the same serial under a new name counts as
    // still held, and a namesake with another serial does not stand in for one that went.
    std::vector<SequenceEntry> gone;
    for (const SequenceEntry& entry : from)
        if (!holds_serial(to, entry.serial))
            gone.push_back(entry);
    return gone;
}

// The entries standing in `now` that an entry of `before` gone from it
// followed: the nearest before it in its list that stands.
std::vector<EntrySerial> followed_by_gone(const std::vector<SequenceEntry>& before,
                                          const std::vector<SequenceEntry>& now)
{
    std::vector<EntrySerial> followed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (holds_serial(now, before[i].serial))
            continue;
        // The search runs from the entry just before i down to the start of its list. With a, b
        // and c in one list and a alone still standing, b and c both give a, so a is in the result
        // twice and likelier to be drawn. An entry with nothing standing before it in its list
        // adds nothing.
        for (std::size_t j = i; j-- > 0 && before[j].list == before[i].list;)
            if (holds_serial(now, before[j].serial)) {
                followed.push_back(before[j].serial);
                break;
            }
    }
    return followed;
}

// The step that takes out the entry with that serial, by its place in its list.
std::optional<WalkStep> removal_of(const std::vector<SequenceEntry>& entries, EntrySerial serial)
{
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [serial](const SequenceEntry& one) { return one.serial == serial; });
    if (entry == entries.end())
        return std::nullopt;
    WalkStep step;
    step.action = WalkStep::Action::take_out;
    step.list = entry->list;
    // Entries of the same list that come before it are counted: with two inputs and three outputs,
    // the second output has place 1, not 3.
    step.place = static_cast<int>(std::count_if(entries.begin(), entry, [&](const SequenceEntry& one) {
        return one.list == entry->list;
    }));
    return step;
}

std::string file_name(const std::string& path)
{
    // As in last_name(), a path without a slash comes back whole because npos + 1 is 0.
    return path.substr(path.rfind('/') + 1);
}

// The files the document marks unsaved, by name, each once.
std::string unsaved_files()
{
    // The set drops the repeats of a file that several circuits share, and it sorts the names.
    // _files_as_at() builds its text from a map in the same order, so the two can be compared as
    // strings.
    std::set<std::string> names;
    for (const LaidOutCircuit* circuit : document().get_unsaved_file_circuits())
        names.insert(file_name(circuit->get_file_path()));
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// These are compared for equality with the title of a box and the text of a button, so they have
// to be word for word what the program shows.
const QString save_external = QStringLiteral("Save external circuit?");
const QString save_together = QStringLiteral("Save files together?");
const QString keep_unsaved = QStringLiteral("Keep, but don't save");

} // namespace

std::string SequenceWalk::Verdict::describe() const
{
    // With an error the count says nothing about the pair, so it is left out of the text.
    return error ? "error: " + text : std::to_string(mismatches) + " mismatch(es)";
}

SequenceWalk::SequenceWalk(const RandomDesign& design)
    : _design(design),
      _files(std::make_unique<SequenceEditorFixture>(
          QByteArray::fromStdString(design.circuit), QByteArray::fromStdString(design.sequence),
          design.cell_file.empty()
              ? QMap<QString, QByteArray>()
              : QMap<QString, QByteArray>{{"cell.ctc", QByteArray::fromStdString(design.cell_file)}})),
      _boxes(std::make_unique<DialogAnswerer>())
{
    // Every box but those a user is asked when leaving or saving changed
    // files is a finding: none of the steps asks the user anything, and the
    // program refuses what it refuses without a box.
    _boxes->act_on_every([this](QWidget& dialog) {
        // For a message box this becomes "title: text", which _boxes_shown() splits again at the
        // first colon; for other windows the title alone is recorded.
        QString text = dialog.windowTitle();
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && !_expected_boxes.empty() && _expected_boxes.front().first == text) {
            // The box leaves the queue before its button is looked for. If no button has the
            // expected text, the box falls through to the code below and is recorded as a finding.
            // Since only the front of the queue is compared, _expect_box() must be called in the
            // order in which the boxes will come.
            const QString answer = _expected_boxes.front().second;
            _expected_boxes.pop_front();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == answer) {
                    button->click();
                    return;
                }
        }
        if (box) {
            text += ": " + box->text();
            // Escape is preferred as the answer that changes least; failing that the first button
            // is taken, and value(0) gives null for a box without buttons.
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
    // The answerer's handler holds a pointer to this walk. It goes before the fixture, whatever
    // the order in which the two members are declared.
    _boxes.reset();
    _files.reset();
}

// The versions are left empty: start() and _edit_stepped() fill them in for the points they store.
// The records carry the present _clock, so a caller that has made a step must move the clock on
// before calling this.
SequenceWalk::Point SequenceWalk::_now() const
{
    const std::vector<SequenceEntry> shown = traces();
    return {sequence_text(), {sequence_entries(SequenceEditorFixture::sequence()), _clock}, entries_text(shown),
            {shown, _clock}, circuit_outline(root()), {}};
}

// Versions are counted from _first_versions: a file that stood at 7 when the walk began and is at
// 9 now gives 2. Until start() has set _first_versions, the document's own numbers come back. A
// file met more than once keeps the number found first.
std::map<std::string, int> SequenceWalk::_versions() const
{
    std::map<std::string, int> versions;
    for_each_file_circuit(*document().get_root_circuit(), [&](LaidOutCircuit& file) {
        const std::string name = file_name(file.get_file_path());
        const int first = _first_versions.count(name) ? _first_versions.at(name) : 0;
        versions.emplace(name, file.get_versions().current - first);
    });
    return versions;
}

// The traces are stored in the top circuit's file, so changed traces make that file unsaved even
// at its saved version, and leave the other files as they are. A saved version of -1, set by
// _new_branch(), equals no version of the history, so such a file stays unsaved until the next
// save.
bool SequenceWalk::_unsaved_at(const Point& point, const std::string& file) const
{
    return point.versions.at(file) != _saved.at(file)
           || (file == file_name(root().get_file_path()) && point.traces != _saved_traces);
}

void SequenceWalk::_saved_now()
{
    // A save in this walk takes the other unsaved files along, so the whole point becomes the
    // saved state and not just one file of it. The point must be up to date when this is called.
    _saved = _history[_at].versions;
    _saved_traces = _history[_at].traces;
}

std::optional<WalkFailure> SequenceWalk::start()
{
    settle();
    if (auto found = _boxes_shown("loading the design"))
        return found;
    trace_everything();
    // Saved with the circuit, as a user keeps the traces of a design.
    program_probe::child("actionSave_Circuit")->trigger();
    settle();
    if (auto found = _boxes_shown("saving the traces"))
        return found;
    // This call still returns the document's own numbers, as _first_versions is empty; the call
    // that fills the first point then gives 0 for the files. It comes after the save, so the count
    // begins at the saved state.
    _first_versions = _versions();
    _history = {_now()};
    _history[0].versions = _versions();
    _at = 0;
    // Copies from _history[_at], so the first point and _at have to be in place.
    _saved_now();
    _loaded_sequence = _history[0].sequence;
    // Entries that name nothing may make a verification fail by themselves, so a verdict is asked
    // only of a design without them.
    if (!_design.names_nothing) {
        const Verdict verdict = _program_verdict();
        if (verdict.error || verdict.mismatches != 0)
            return failure("the design as drawn does not verify (a fault of the walk's design or of the program)",
                           verdict.describe() + "\ncircuit:\n" + _design.circuit + "sequence:\n" + _design.sequence);
    }
    if (auto found = _files_as_at(_history[0]))
        return found;
    return _history_offered();
}

WalkStep SequenceWalk::draw(std::mt19937& random) const
{
    const std::vector<SequenceEntry> entries = sequence_entries(SequenceEditorFixture::sequence());
    // Right after a step that took entries out, now and then the entry one
    // of them followed taken out in the editor, and often an entry of one of
    // their names added.
    if (!_followed_last.empty() && draws::chance(random, 0.3))
        if (const std::optional<WalkStep> removal = removal_of(entries, draws::one_of(random, _followed_last)))
            return *removal;
    if (!_taken_last.empty() && draws::chance(random, 0.7))
        if (const std::optional<WalkStep> addition = _draw_addition(random))
            return *addition;
    // From here on a step that cannot be made falls through to the choices below it, down to an
    // edit of the circuit, which is what remains when nothing else applies.
    WalkStep step;
    // One roll picks the sort of step: up to 0.2 undo, to 0.32 redo, to 0.45 an addition, to 0.55
    // a change of the traces, to 0.6 a save, to 0.65 a removal in the editor, and above that an
    // edit. A roll of 0.1 with nothing to undo becomes a redo if one is offered, and otherwise an
    // edit.
    const double roll = draws::fraction(random);
    if (roll < 0.2 && offered("actionUndo")) {
        step.action = Action::undo;
        return step;
    }
    if (roll < 0.32 && offered("actionRedo")) {
        step.action = Action::redo;
        return step;
    }
    if (roll >= 0.32 && roll < 0.45)
        if (const std::optional<WalkStep> addition = _draw_addition(random))
            return *addition;
    if (roll >= 0.45 && roll < 0.55) {
        // Out goes a trace as often as in comes one of any port or net.
        const std::size_t shown = traces().size();
        if (shown > 0 && draws::chance(random, 0.5)) {
            step.action = Action::untrace;
            step.place = draws::number(random, 0, static_cast<int>(shown) - 1);
            return step;
        }
        std::vector<CircuitObject> traceable;
        for (const CircuitObject& object : circuit_objects(root()))
            if (object.kind != Named::part)
                traceable.push_back(object);
        if (!traceable.empty()) {
            const CircuitObject& signal = draws::one_of(random, traceable);
            step.action = Action::trace;
            step.kind = signal.kind;
            step.name = signal.path;
            return step;
        }
    }

    if (roll >= 0.6 && roll < 0.65 && !entries.empty())
        if (const std::optional<WalkStep> removal = removal_of(entries, draws::one_of(random, entries).serial))
            return *removal;

    std::vector<std::string> instances;
    for (const Component* part : root().get_components())
        if (sub_circuit(part))
            instances.push_back(part->get_name());
    if (!instances.empty() && draws::chance(random, 0.35))
        step.level = draws::one_of(random, instances);
    // Decided after the level is drawn, so that a save is at times made from inside a sub-circuit
    // and not just from the top.
    if (roll >= 0.55 && roll < 0.6) {
        step.action = Action::save;
        return step;
    }
    // The level came from the parts that are sub-circuits, and nothing has changed since, so the
    // cast cannot give null.
    const Circuit& shown = step.level.empty() ? root() : *sub_circuit(root().find_component_by_path(step.level));

    const auto paste = [this, &step] {
        step.action = Action::paste;
        // A sub-circuit goes into no instance of itself.
        if (_clipboard_holds_sub_circuit)
            step.level.clear();
        return step;
    };
    // A second roll picks the edit: below 0.55 a rename, to 0.75 a removal, to 0.9 a cut and from
    // there a paste. Until a cut has filled the clipboard, that last tenth goes to renames.
    const double what = draws::fraction(random);
    if (what >= 0.9 && _clipboard_filled)
        return paste();
    // With nothing to paste, a rename.
    step.action = what < 0.55 || what >= 0.9 ? Action::rename : what < 0.75 ? Action::remove : Action::cut;

    std::vector<Named> kinds;
    for (Named kind : {Named::part, Named::port, Named::net})
        if (!names_at(shown, step.level.empty(), kind).empty())
            kinds.push_back(kind);
    // A circuit without a part, port or net offers nothing to rename or remove. The paste is
    // chosen even with an empty clipboard; _edit() copes with an edit that then never begins.
    if (kinds.empty())
        return paste();
    step.kind = draws::one_of(random, kinds);
    std::vector<std::string> names = names_at(shown, step.level.empty(), step.kind);
    // A removal takes out an entry as often as not, mostly one beside a
    // namesake of another kind (a net's column beside its port's).
    if (step.action != Action::rename && draws::chance(random, 0.6)) {
        const std::vector<std::string> held = held_names(names, step.level, step.kind, draws::chance(random, 0.8));
        // Where no entry holds any of the names, the full choice stays, so the step still has
        // something to take.
        if (!held.empty())
            names = held;
    }
    step.name = draws::one_of(random, names);
    if (step.action != Action::rename)
        return step;

    // Into another object's name (of any kind), back into a name given up,
    // into a name the sequence holds (one that names nothing among them), or
    // into a new one.
    std::vector<std::string> pool;
    // The shares are 0.4 for names standing at the level, 0.2 for names given up, 0.25 for names
    // in the sequence, and 0.15 that leave the pool empty and so give a new name. A pool that held
    // nothing but the current name is emptied below and ends the same way.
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
    // A rename into the name the object already has would be no change, so that name is taken out,
    // repeats included.
    pool.erase(std::remove(pool.begin(), pool.end(), current), pool.end());
    if (pool.empty())
        pool = {"t1", "t2", "t3"};
    step.new_name = draws::one_of(random, pool);
    return step;
}

// Mostly of a name an entry holds: one the last step took out (a port's
// column where a net's column of that name went, as often as there is such a
// port) or one standing now (a second options line of a part). Never of the
// name and kind of an entry that some point of the history holds and the
// sequence does not now: the step that gives it back would find the user's
// entry standing in its place, and leave it alone.
std::optional<WalkStep> SequenceWalk::_draw_addition(std::mt19937& random) const
{
    const TestSequence& sequence = SequenceEditorFixture::sequence();
    const std::vector<SequenceEntry> now = sequence_entries(sequence);
    std::vector<SequenceEntry> elsewhere;
    // All points count, those that redo would reach as well as those behind. Entries the user took
    // out in the editor are passed over, so their names may be added again.
    for (const Point& point : _history)
        for (const SequenceEntry& entry : left_out(point.record.entries, now))
            if (!_added.taken_out_by_user(entry.serial))
                elsewhere.push_back(entry);
    // Compares list and name, and then wants the kind equal or different as same_kind says. If the
    // output column of net mid was taken out, same_kind false picks the step that adds the column
    // of port mid.
    const auto in = [](const std::vector<SequenceEntry>& entries, const WalkStep& step, bool same_kind) {
        return std::any_of(entries.begin(), entries.end(), [&](const SequenceEntry& entry) {
            return entry.list == step.list && entry.name == step.name && (entry.named() == step.kind) == same_kind;
        });
    };
    const auto additions = [&](const std::vector<std::string>& names) {
        std::vector<WalkStep> steps;
        for (const std::string& name : names)
            for (const WalkStep& step : additions_for(root(), sequence, name))
                if (!in(elsewhere, step, true))
                    steps.push_back(step);
        return steps;
    };
    std::vector<std::string> names;
    // Names come from the entries last taken out in 0.8 of the draws and from those standing now
    // in 0.15. The rest start with no names at all, so no steps result and the paths of the whole
    // circuit are tried below.
    const double pool = draws::fraction(random);
    for (const SequenceEntry& entry : pool < 0.8 ? _taken_last : pool < 0.95 ? now : std::vector<SequenceEntry>())
        names.push_back(entry.name);
    std::vector<WalkStep> steps = additions(names);
    std::vector<WalkStep> beside;
    for (const WalkStep& step : steps)
        if (in(_taken_last, step, false))
            beside.push_back(step);
    if (!beside.empty() && draws::chance(random, 0.9))
        steps = beside;
    if (steps.empty()) {
        names.clear();
        for (const CircuitObject& object : circuit_objects(root()))
            names.push_back(object.path);
        steps = additions(names);
    }
    if (steps.empty())
        return std::nullopt;
    WalkStep step = draws::one_of(random, steps);
    const auto in_list = std::count_if(now.begin(), now.end(), [&](const SequenceEntry& entry) {
        return entry.list == step.list;
    });
    // The place may equal the number of entries, which puts the new one last: with two in the list
    // it is 0, 1 or 2.
    step.place = draws::number(random, 0, static_cast<int>(in_list));
    return step;
}

// `taken` tells whether the step was carried out. One that could not be, such as an edit of an
// object no longer there, leaves it false without a failure, and the common checks are skipped.
// Otherwise the method that made the step has already brought _history[_at] up to date, and the
// files and the offered undo and redo are checked against it.
std::optional<WalkFailure> SequenceWalk::take(const WalkStep& step, bool& taken)
{
    taken = false;
    _box_texts.clear();
    std::optional<WalkFailure> found;
    if (step.action == Action::undo || step.action == Action::redo)
        found = _step_in_history(step.action == Action::redo, taken);
    else if (step.action == Action::add)
        found = _add(step, taken);
    else if (step.action == Action::take_out)
        found = _take_out(step, taken);
    else if (step.action == Action::trace || step.action == Action::untrace)
        found = _change_traces(step, taken);
    else if (step.action == Action::save)
        found = _save(step, taken);
    else
        found = _edit(step, taken);
    if (found || !taken)
        return found;
    if (auto files = _files_as_at(_history[_at]))
        return files;
    return _history_offered();
}

// Undo and redo are compared with the stored point, but not blindly: what the user added or took
// out since that point was stored may rightly differ, so the entries expected come from
// take_step(). What is then found becomes the point's new content.
std::optional<WalkFailure> SequenceWalk::_step_in_history(bool forward, bool& taken)
{
    QAction* action = program_probe::child<QAction>(forward ? "actionRedo" : "actionUndo");
    if (!action->isEnabled())
        return std::nullopt;
    taken = true;
    // Undo and redo are offered only where the history goes on (checked
    // after every step).
    const std::size_t target = forward ? _at + 1 : _at - 1;
    // Read before the action is triggered, since take_step() works from what stood before the step
    // and the document will no longer hold it.
    const std::vector<SequenceEntry> before = sequence_entries(SequenceEditorFixture::sequence());
    const std::vector<SequenceEntry> traces_before = traces();
    action->trigger();
    settle();
    const std::string what = forward ? "redo" : "undo";
    if (auto found = _boxes_shown(what))
        return found;
    // _now() stamps its records with the clock, so the clock moves first; the records then bear a
    // later time than the additions made before this step.
    ++_clock;
    _at = target;
    // A reference, as the point is updated in place further down. Until then it holds what the
    // history expects.
    Point& point = _history[_at];
    const Point now = _now();
    if (now.circuit != point.circuit)
        return failure(what + " gives back another circuit", compared(point.circuit, now.circuit));
    const std::vector<SequenceEntry> traces_expected =
        _added_traces.take_step(traces_before, point.trace_record, _at, forward, root());
    if (entries_with_serials(traces_expected) != entries_with_serials(now.trace_record.entries))
        return failure(what + " gives back other traces",
                       compared(entries_with_serials(traces_expected), entries_with_serials(now.trace_record.entries))
                           + "traces before:\n" + entries_with_serials(traces_before));
    const std::vector<SequenceEntry> expected = _added.take_step(before, point.record, _at, forward, root());
    const std::vector<SequenceEntry>& actual = now.record.entries;
    if (entries_with_serials(expected) != entries_with_serials(actual))
        return failure(what + " gives back another sequence",
                       compared(entries_with_serials(expected), entries_with_serials(actual))
                           + "sequence before:\n" + entries_with_serials(before));
    // Where nothing the user added since moves, all of the text comes back.
    if (entries_with_serials(expected) == entries_with_serials(point.record.entries) && now.sequence != point.sequence)
        return failure(what + " gives back another sequence", compared(point.sequence, now.sequence));
    _taken_last = left_out(before, actual);
    _followed_last = followed_by_gone(before, actual);
    // The user's entries may have made the sequence differ from what was stored, and later steps
    // are compared with this point, so it takes the present state. The circuit has just been found
    // equal, and the versions are left for _files_as_at() to check.
    point.sequence = now.sequence;
    point.record = now.record;
    point.traces = now.traces;
    point.trace_record = now.trace_record;
    return std::nullopt;
}

void SequenceWalk::_unlock(const WalkStep& step) const
{
    // There are two locks to open. Inside a sub-circuit it is that of the canvas shown; at the top
    // it is that of an instance whose port is to be changed, since its ports belong to the
    // sub-circuit.
    GuiCircuit& canvas = ShownCircuit::canvas();
    if (!step.level.empty()) {
        // The lock button of the level shown.
        if (canvas.is_read_only())
            program_probe::child<QAbstractButton>("_readonly_button")->click();
        return;
    }
    // A port "u1.a" needs the instance u1 unlocked; a port without a dot is the top circuit's own,
    // and parts and nets at the top need nothing.
    const std::size_t dot = step.name.find('.');
    if (step.kind != Named::port || dot == std::string::npos)
        return;
    GuiNode* node = canvas.find_node(step.name.substr(0, dot));
    const LaidOutCircuit* instance = node ? node->as_laid_out_circuit() : nullptr;
    if (instance && instance->is_read_only())
        node->set_sub_circuit_locked(false);
}

// Must run before the new point is appended. A file saved at version 3 and undone to 1 will reach
// 3 again on the new branch with other contents, so its saved version becomes -1 and cannot match
// by accident.
void SequenceWalk::_new_branch()
{
    // Drops the points redo could have reached: with five points and _at at 2, points 0 to 2 stay.
    _history.resize(_at + 1);
    // A version saved on the branch left is none of the new one.
    for (auto& [file, version] : _saved)
        if (version > _history[_at].versions.at(file))
            version = -1;
}

// Goes to the level, unlocks it and finds the item, then records the state before, acts through
// the canvas or a menu action, and compares. An item that is not there ends the step with `taken`
// false. Going to the level may itself leave sub-circuits and raise boxes, so those are judged
// first.
std::optional<WalkFailure> SequenceWalk::_edit(const WalkStep& step, bool& taken)
{
    if (!_go_to(step.level, keep_unsaved))
        return _boxes_shown("leaving for " + step.text());
    _unlock(step);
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
        // A net is renamed through its first segment, so a net without one cannot take a rename,
        // though it can still be removed or cut.
        if (!item || (net && step.action == Action::rename && !net->first_segment()))
            return std::nullopt;
    }
    taken = true;

    // Whatever describes the state before is gathered from here on, after the change of level and
    // before the edit. The models must see the circuit the edit is made in as the current one, and
    // the edit may destroy the objects they resolve.
    const FollowingModel following(SequenceEditorFixture::sequence(), root(), *document().get_current_circuit());
    const FollowingModel traces_following(traces(), root(), *document().get_current_circuit());
    const Point before = _now();
    const std::map<std::string, std::string> files = file_outlines(root());
    const std::map<std::string, int> versions = _versions();
    // Asked before the cut, after which the node may be gone. For a port, a net or a paste the
    // node is null and this is false.
    const bool cuts_sub_circuit = node && node->is_circuit();
    // An edit that has ended must have begun, so a signal caught here tells an edit that changed
    // nothing from one that was not begun at all.
    QSignalSpy began(&document(), &CoreModel::edit_ended);
    // Delete and cut work on the selection, so anything selected earlier would go along with the
    // item.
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
        // Noted whether or not the program accepts the new name; draw() uses the list just as
        // names to rename into.
        _given_up.push_back(last_name(step.name));
        break;
    case Action::remove:
    case Action::cut:
        item->set_selected(true);
        program_probe::child(step.action == Action::cut ? "actionCut" : "actionDelete")->trigger();
        break;
    case Action::paste: program_probe::child("actionPaste")->trigger(); break;
    // take() sends these actions to other methods; they are named so that the switch covers the
    // whole enum.
    case Action::undo:
    case Action::redo:
    case Action::add:
    case Action::trace:
    case Action::untrace:
    case Action::save:
    case Action::take_out: break;
    }
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    // Set once the cut has gone through without a box. draw() reads both flags, to offer a paste
    // and to keep a sub-circuit from being pasted into an instance.
    if (step.action == Action::cut) {
        _clipboard_filled = true;
        _clipboard_holds_sub_circuit = cuts_sub_circuit;
    }
    // A begun edit ends the redo branch even when it then changes nothing,
    // and follows the entries added since as the sequence holds them; one
    // that never began (nothing to paste) leaves both.
    if (!began.isEmpty()) {
        _added.edit_begun();
        _added_traces.edit_begun();
        _new_branch();
    }
    ++_clock;
    // If no file took a step, the edit changed nothing: sequence, traces and circuit must be as
    // before, and the history gets no new point.
    if (_versions() == versions)
        return _compare_with_point("an edit that made no step changed the", before);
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
    return _edit_stepped(before, files, versions);
}

// Checks that the files that took a step are just those whose content changed, then appends the
// new point. It expects _new_branch() to have cut the history at _at already, so the point
// appended is the one after _at.
std::optional<WalkFailure> SequenceWalk::_edit_stepped(const Point& before,
                                                       const std::map<std::string, std::string>& files,
                                                       const std::map<std::string, int>& versions)
{
    // The files whose share the edit changed take a step, and so does the
    // level's own where the edit changed the sequence or the traces only.
    std::string changed;
    const std::map<std::string, std::string> now = file_outlines(root());
    // A file that no longer belongs to the circuit counts as changed too. Both this text and
    // `stepped` are built in the order of a map, so they can be compared as strings.
    for (const auto& [file, outline] : files)
        if (!now.count(file) || now.at(file) != outline)
            changed += file + " ";
    Point point = _now();
    // A rename that alters the sequence but no file's outline, for example, must still be
    // undoable, so the step falls to the file of the level shown.
    if (changed.empty() && (point.sequence != before.sequence || point.traces != before.traces))
        changed = file_name(document().get_current_file_circuit()->get_file_path()) + " ";
    std::string stepped;
    point.versions = _history[_at].versions;
    for (const auto& [file, version] : _versions()) {
        if (version == versions.at(file))
            continue;
        // A file that moved by two is written "c.ctc(by 2) ", which cannot equal the plain name in
        // `changed`, so a double step fails the comparison.
        const int by = version - versions.at(file);
        stepped += file + (by == 1 ? " " : "(by " + std::to_string(by) + ") ");
        ++point.versions[file];
    }
    if (stepped != changed)
        return failure("an edit stepped other files than it changed",
                       "changed: " + changed + "\nstepped: " + stepped);
    // The next draw() uses these two to add an entry of a name just lost, or to take out the
    // neighbour of a lost one.
    _taken_last = left_out(before.record.entries, point.record.entries);
    _followed_last = followed_by_gone(before.record.entries, point.record.entries);
    _history.push_back(point);
    ++_at;
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_add(const WalkStep& step, bool& taken)
{
    const std::vector<SequenceEntry> before = sequence_entries(SequenceEditorFixture::sequence());
    if (!add_in_editor(step, root(), SequenceEditorFixture::sequence()))
        return _boxes_shown(step.text());
    taken = true;
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    const std::vector<SequenceEntry> after = sequence_entries(SequenceEditorFixture::sequence());
    // left_out() with the arguments turned round gives what is new: the entries after the step
    // whose serial was not there before.
    const std::vector<SequenceEntry> made = left_out(after, before);
    // Only the one entry is new, under its name and at its place in its
    // list; every other entry stays as it was.
    std::vector<SequenceEntry> expected = before;
    if (made.size() == 1) {
        // The lists stand in enum order, so this finds the first entry of the step's list or, if
        // that list is empty, the spot where it would stand. The loop then moves on by the step's
        // place without leaving the list.
        auto place = std::find_if(expected.begin(), expected.end(),
                                  [&](const SequenceEntry& entry) { return entry.list >= step.list; });
        for (int skipped = 0; skipped < step.place && place != expected.end() && place->list == step.list; ++skipped)
            ++place;
        // From the entry made come just its serial and what it holds. List, name and kind are set
        // from the step, so an entry added under a wrong name or in a wrong list shows up in the
        // comparison.
        SequenceEntry entry = made.front();
        entry.list = step.list;
        entry.name = step.name;
        entry.net = step.kind == Named::net;
        expected.insert(place, entry);
    }
    if (made.size() != 1 || entries_with_serials(expected) != entries_with_serials(after))
        return failure("an entry added in the editor is not the one asked for, or not alone",
                       step.text() + "\n" + compared(entries_with_serials(expected), entries_with_serials(after)));
    if (_versions() != _history[_at].versions || entries_text(traces()) != _history[_at].traces)
        return failure("an entry added in the editor changed the files or the traces", step.text());
    // An entry added in the editor is no step of the undo history. No point is appended; the
    // present one is updated, and the serial and the record get the same new time.
    ++_clock;
    _added.made(made.front().serial, _clock);
    Point& point = _history[_at];
    point.sequence = sequence_text();
    point.record = {after, _clock};
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_take_out(const WalkStep& step, bool& taken)
{
    const std::vector<SequenceEntry> before = sequence_entries(SequenceEditorFixture::sequence());
    if (!remove_in_editor(step, SequenceEditorFixture::sequence()))
        return _boxes_shown(step.text());
    taken = true;
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    // That entry goes, alone.
    std::vector<SequenceEntry> expected = before;
    // The place counts within the list, so it is added to the list's first entry. The editor has
    // just removed an entry at that place, so one stood there before.
    auto gone = std::find_if(expected.begin(), expected.end(),
                             [&](const SequenceEntry& entry) { return entry.list == step.list; })
                + step.place;
    // Read before the erase, which makes the iterator invalid; _added needs the serial afterwards.
    const EntrySerial serial = gone->serial;
    expected.erase(gone);
    const std::vector<SequenceEntry> after = sequence_entries(SequenceEditorFixture::sequence());
    if (entries_with_serials(expected) != entries_with_serials(after))
        return failure("an entry taken out in the editor is not the one asked for, or not alone",
                       step.text() + "\n" + compared(entries_with_serials(expected), entries_with_serials(after)));
    if (_versions() != _history[_at].versions || entries_text(traces()) != _history[_at].traces)
        return failure("an entry taken out in the editor changed the files or the traces", step.text());
    ++_clock;
    _added.taken_out(serial);
    // As with an addition, the present point is changed in place, since undo has no step for it.
    Point& point = _history[_at];
    point.sequence = sequence_text();
    point.record = {after, _clock};
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_change_traces(const WalkStep& step, bool& taken)
{
    const std::vector<SequenceEntry> before = traces();
    std::vector<SequenceEntry> expected = before;
    if (step.action == Action::trace) {
        if (!named_object(root(), step.kind, step.name))
            return std::nullopt;
        taken = true;
        if (step.kind == Named::net)
            analyzer().add_net_trace(root().find_net_by_path(step.name));
        else
            analyzer().add_port_trace(root().find_port_by_path(step.name));
        // The serial is not known beforehand, so 0 stands in until the new trace's own is read
        // below. If no new trace came last, the 0 stays and the difference is left to the
        // comparison.
        expected.push_back({SequenceEntry::List::traces, step.name, step.kind == Named::net, {}, 0});
    } else {
        // No trace stands at that place, so the step is passed over and not counted as taken.
        if (static_cast<std::size_t>(step.place) >= before.size())
            return std::nullopt;
        taken = true;
        untrace(static_cast<std::size_t>(step.place));
        expected.erase(expected.begin() + step.place);
    }
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    const std::vector<SequenceEntry> after = traces();
    // A new trace, last, with a serial no other trace has.
    if (step.action == Action::trace && !after.empty() && !holds_serial(before, after.back().serial))
        expected.back().serial = after.back().serial;
    if (entries_with_serials(expected) != entries_with_serials(after))
        return failure("the traces changed otherwise than the user changed them",
                       step.text() + "\n" + compared(entries_with_serials(expected), entries_with_serials(after)));
    Point& point = _history[_at];
    // The user's own change of the traces is no undo step, so versions, sequence and circuit must
    // all stand still.
    if (_versions() != point.versions || sequence_text() != point.sequence || circuit_outline(root()) != point.circuit)
        return failure("a change of the traces changed the circuit, the sequence or the files' versions",
                       step.text());
    ++_clock;
    if (step.action == Action::trace)
        _added_traces.made(after.back().serial, _clock);
    else
        _added_traces.taken_out(before[static_cast<std::size_t>(step.place)].serial);
    // The versions stay, and yet the top circuit's file becomes unsaved: _unsaved_at() compares
    // these traces with the ones last saved. Taking out a trace that was added since the save
    // makes it saved again.
    point.traces = entries_text(after);
    point.trace_record = {after, _clock};
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_save(const WalkStep& step, bool& taken)
{
    if (!_go_to(step.level, keep_unsaved))
        return _boxes_shown("leaving for " + step.text());
    taken = true;
    // The level's file goes with every other one unsaved, once the user
    // agrees: they open together.
    const std::string own = file_name(document().get_current_file_circuit()->get_file_path());
    // One box speaks for all the other files, hence the break. If the level's own file alone is
    // unsaved, no box is awaited.
    for (const auto& [file, version] : _history[_at].versions)
        if (file != own && _unsaved(file)) {
            _expect_box(save_together, "Save All");
            break;
        }
    const Point before = _now();
    program_probe::child("actionSave_Circuit")->trigger();
    settle();
    if (auto found = _boxes_shown(step.text()))
        return found;
    // The state must be marked saved before take() goes on, because its check compares the
    // document's unsaved files with it.
    _saved_now();
    return _compare_with_point("a save changed the", before);
}

std::optional<WalkFailure> SequenceWalk::_compare_with_point(const std::string& what, const Point& point) const
{
    // `what` is the beginning of the message and ends in "the"; the name of the part that differs
    // is added. The first difference found is the one reported.
    const Point now = _now();
    if (now.sequence != point.sequence)
        return failure(what + " sequence", compared(point.sequence, now.sequence));
    if (now.traces != point.traces)
        return failure(what + " traces", compared(point.traces, now.traces));
    if (now.circuit != point.circuit)
        return failure(what + " circuit", compared(point.circuit, now.circuit));
    return std::nullopt;
}

std::optional<WalkFailure> SequenceWalk::_files_as_at(const Point& point) const
{
    const std::map<std::string, int> versions = _versions();
    std::string expected;
    std::string actual;
    for (const auto& [file, version] : point.versions) {
        expected += file + " " + std::to_string(version) + "\n";
        // A file of the point that the circuit does not hold now reads "none", which differs from
        // any number.
        actual += file + " " + (versions.count(file) ? std::to_string(versions.at(file)) : "none") + "\n";
    }
    // A file the circuit holds beyond those of the point appears in neither text, so the number of
    // files is compared as well.
    if (expected != actual || versions.size() != point.versions.size())
        return failure("the files stand at other versions than the history's", compared(expected, actual));
    std::string unsaved;
    for (const auto& [file, version] : point.versions)
        if (_unsaved_at(point, file))
            unsaved += (unsaved.empty() ? "" : " ") + file;
    if (unsaved_files() != unsaved)
        return failure("the document says other files are unsaved than those changed since they were saved",
                       compared(unsaved + "\n", unsaved_files() + "\n"));
    return std::nullopt;
}

void SequenceWalk::_expect_box(const QString& title, const QString& button)
{
    _expected_boxes.emplace_back(title, button);
}

std::optional<WalkFailure> SequenceWalk::_boxes_shown(const std::string& during)
{
    // An expected box that stayed away is as much a failure as one that came unasked. The queue is
    // emptied so that the next step does not wait for it. Call this after settle(), or a box still
    // posted would be missed.
    if (!_expected_boxes.empty()) {
        const QString title = _expected_boxes.front().first;
        _expected_boxes.clear();
        return failure("the box '" + title.toStdString() + "' did not come", "during " + during);
    }
    if (_box_texts.isEmpty())
        return std::nullopt;
    const QString first = _box_texts.first();
    // A dialog's entry may have no colon; indexOf then gives -1, and left() returns the whole text
    // for a negative length.
    const std::string title = first.left(first.indexOf(':')).toStdString();
    return failure("a box came up: " + title,
                   "during " + during + ":\n" + _box_texts.join('\n').toStdString() + "\nsequence now:\n"
                       + sequence_text());
}

std::optional<WalkFailure> SequenceWalk::_history_offered() const
{
    // With three points, undo must be offered at points 1 and 2 and redo at 0 and 1.
    const bool undo = _at > 0;
    const bool redo = _at + 1 < _history.size();
    if (offered("actionUndo") != undo || offered("actionRedo") != redo)
        return failure("undo or redo offered where the history has nowhere to go, or not offered where it has",
                       "at point " + std::to_string(_at) + " of " + std::to_string(_history.size())
                           + ": undo offered " + (offered("actionUndo") ? "yes" : "no") + ", redo offered "
                           + (offered("actionRedo") ? "yes" : "no"));
    return std::nullopt;
}

// Returns false both when a box broke off the move and when the level cannot be entered. Callers
// pass on _boxes_shown(), which gives a failure in the first case and nothing in the second, so
// the step then counts as not taken.
bool SequenceWalk::_go_to(const std::string& level, const QString& answer)
{
    CoreModel& model = document();
    if (!model.is_at_root() && model.get_current_circuit()->get_instance_path() == std::vector<std::string>{level})
        return true;
    // Goes up to the top even when another sub-circuit is the goal, since levels are entered from
    // there.
    while (!model.is_at_root()) {
        // Leaving a sub-circuit of a file of its own that is unsaved asks
        // whether to save it; saved, the files that go with it are saved too.
        const LaidOutCircuit& shown = *model.get_current_circuit();
        const std::string file = file_name(shown.get_file_path());
        const bool asks = shown.is_external_subcircuit() && _unsaved(file);
        if (asks)
            _expect_box(save_external, answer);
        // With the answer to keep the file unsaved nothing is written, so neither the second box
        // nor the new saved state applies.
        const bool saves = asks && answer != keep_unsaved;
        if (saves && std::any_of(_history[_at].versions.begin(), _history[_at].versions.end(),
                                 [&](const auto& other) { return other.first != file && _unsaved(other.first); }))
            _expect_box(save_together, "Save All");
        program_probe::window().leave_sub_circuit();
        settle();
        // An expected box still in the queue or an unexpected one recorded stops the move where it
        // is; the caller reports it.
        if (!_expected_boxes.empty() || !_box_texts.isEmpty())
            return false;
        if (saves)
            _saved_now();
    }
    if (level.empty())
        return true;
    // The level may have been removed or renamed since the step was drawn. Paths with a dot are
    // turned down too, as the walk goes one level below the top at most.
    if (!sub_circuit(root().find_component_by_path(level)) || level.find('.') != std::string::npos)
        return false;
    program_probe::window().enter_sub_circuit(level);
    return !model.is_at_root();
}

// Saves the circuit and the sequence and reads them back in three ways: the circuit through the
// core classes, all its files through a new document, and the sequence both as text and parsed.
// What is read is compared with the present state of the document, not with the history.
std::optional<WalkFailure> SequenceWalk::_save_and_read_back(bool save_when_leaving)
{
    _box_texts.clear();
    if (!_go_to("", save_when_leaving ? QStringLiteral("Save") : keep_unsaved))
        return _boxes_shown("leaving the sub-circuit to save");
    // The circuit saved with the files it imports that are unsaved, once the
    // user agrees.
    const std::string top = file_name(root().get_file_path());
    // As in _save(), but seen from the top circuit's file, since _go_to("") has left any
    // sub-circuit.
    for (const auto& [file, version] : _history[_at].versions)
        if (file != top && _unsaved(file)) {
            _expect_box(save_together, "Save All");
            break;
        }
    program_probe::child("actionSave_Circuit")->trigger();
    GuiApp::instance()->save_test_sequence();
    settle();
    if (auto found = _boxes_shown("saving"))
        return found;
    _saved_now();
    if (auto found = _files_as_at(_history[_at]))
        return found;
    // Taken after the save and before the reading, so the comparisons below share one picture of
    // the document.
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
        // Every file of the circuit, each with its layout, as a new document
        // reads them: what it would say of them comes up as a box.
        DocumentUserBoxes boxes;
        CoreModel fresh;
        // The model gets a pointer to the boxes, which are declared before it and so destroyed
        // after it.
        fresh.set_user(&boxes);
        const std::unique_ptr<LaidOutCircuit> read = fresh.load_circuit_file(_files->file("c.ctc"));
        settle();
        if (auto found = _boxes_shown("reading the saved files in a new document"))
            return found;
        if (circuit_outline(*read) != now.circuit)
            return failure("the saved circuit opens in a new document as another",
                           compared(now.circuit, circuit_outline(*read)));
        // The outline of the whole circuit does not tell which file a part of it is stored in, so
        // the files are compared one by one too, under their names.
        std::string expected;
        std::string actual;
        for (const auto& [file, outline] : file_outlines(root()))
            expected += "file " + file + ":\n" + outline;
        for (const auto& [file, outline] : file_outlines(*read))
            actual += "file " + file + ":\n" + outline;
        if (actual != expected)
            return failure("a saved file opens in a new document as another", compared(expected, actual));
    } catch (const Error& error) {
        return failure("the saved circuit does not open in a new document", error.message);
    }
    // The file holds the document's sequence as it writes it, and reads
    // back with its entries (a cell typed "U" reads back as the four bits
    // it stands for, written alike).
    const std::string on_disk = SequenceEditorFixture::read(_files->path("s.tv")).toStdString();
    if (on_disk != now.sequence)
        return failure("the saved sequence is not the document's", compared(now.sequence, on_disk));
    try {
        const TestSequence read(_files->file("s.tv"));
        // Names and lists alone are compared, since the texts of the cells were compared with the
        // file above.
        if (entry_names(sequence_entries(read)) != entry_names(now.record.entries))
            return failure("the saved sequence reads back with other entries",
                           compared(entry_names(now.record.entries), entry_names(sequence_entries(read))));
    } catch (const Error& error) {
        return failure("the saved sequence does not read back", error.message + "\n" + now.sequence);
    }
    return std::nullopt;
}

SequenceWalk::Verdict SequenceWalk::_program_verdict()
{
    _box_texts.clear();
    SimulationControl& panel = *GuiApp::instance()->get_simulation_control();
    // Set up before the start, because the run may end within start_simulation(). The signal is
    // then caught already and wait() would stay for one that does not come again, so isEmpty() is
    // asked first.
    QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
    panel.start_simulation(true);
    Verdict verdict;
    if (finished.isEmpty() && !finished.wait(60000)) {
        verdict.error = true;
        verdict.text = "the run did not end within a minute";
        return verdict;
    }
    settle();
    // A box during a run counts as an error here, and its text goes into the verdict. The texts
    // are cleared below so that the next check does not report the same box as a finding.
    verdict.error = panel.is_failed_run() || !_box_texts.isEmpty();
    verdict.text = _box_texts.join('\n').toStdString();
    verdict.mismatches = document().get_issue_list()->count();
    _box_texts.clear();
    return verdict;
}

// Reads the two files from disk, so it speaks for the document only right after a save. An Error
// thrown while reading or running becomes an error verdict and does not leave this method.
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

// First the state after the steps is saved and verified, then everything is undone, and the start
// is saved and verified again. The second round has to reproduce the loaded sequence, unless the
// user's own additions or removals remain in it.
std::optional<WalkFailure> SequenceWalk::finish(bool save_when_leaving)
{
    if (auto found = _save_and_read_back(save_when_leaving))
        return found;
    const auto agree = [this](const std::string& when) -> std::optional<WalkFailure> {
        const Verdict program = _program_verdict();
        const Verdict console = _console_verdict();
        // The counts are compared if neither side failed. When both fail they agree, whatever
        // their messages say.
        if (program.error != console.error || (!program.error && program.mismatches != console.mismatches))
            return failure("the program's verification and the console's disagree on the saved pair" + when,
                           "program: " + program.describe() + "\nconsole: " + console.describe() + "\nsequence:\n"
                               + sequence_text());
        return std::nullopt;
    };
    if (auto found = agree(""))
        return found;

    while (offered("actionUndo")) {
        bool taken = false;
        // `taken` is not looked at, since the loop has just seen undo offered. These steps do not
        // pass through take(), so its two common checks are repeated here.
        auto found = _step_in_history(false, taken);
        if (!found)
            found = _files_as_at(_history[_at]);
        if (!found)
            found = _history_offered();
        if (found) {
            found->detail = "(undoing back to the start after the steps)\n" + found->detail;
            return found;
        }
    }
    // The action went grey although the history still has points before this one.
    if (_at != 0)
        return failure("undo stops before the start", "at point " + std::to_string(_at));
    if (auto found = _save_and_read_back(save_when_leaving))
        return found;
    // The user's entries that stayed at the start, and entries the user
    // took out, leave another sequence than the one loaded, which is checked
    // as the history holds it; else it is the one loaded.
    const std::vector<SequenceEntry>& start = _history.front().record.entries;
    if (_added.took_out_any() || std::any_of(start.begin(), start.end(), [this](const SequenceEntry& entry) {
            return _added.made_by_user(entry.serial);
        }))
        return agree(", undone to the start");
    // No entry of the user's remains, so the file must match byte for byte the text that start()
    // recorded.
    const std::string saved = SequenceEditorFixture::read(_files->path("s.tv")).toStdString();
    if (saved != _loaded_sequence)
        return failure("undone to the start, the saved sequence is not the one loaded",
                       compared(_loaded_sequence, saved));
    if (!_design.names_nothing) {
        // The console's verdict is enough here: the program gave its own on this same sequence in
        // start().
        const Verdict back = _console_verdict();
        if (back.error || back.mismatches != 0)
            return failure("undone to the start, the saved pair does not verify", back.describe());
    }
    return std::nullopt;
}
