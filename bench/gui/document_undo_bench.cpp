// Undo and redo on a circuit of 10,000 components: every step reads the whole
// snapshot back, builds the circuit and its canvas, puts the node record back
// and returns to the shown level; nothing is kept in memory between steps.
// A step ends once the event loop is idle again, as a user's undo does.
// Reports the time per step and how much the process grew over all steps
// after the first. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; any dialog fails the run.
//
// And the step users take most: the 6502 computer example with its test
// sequence shown, a part deleted and the deletion undone and done again.
// Argument 0: the decoder, whose outputs the sequence checks, so that each
// step takes their columns away or gives them back; 1: the constant high,
// which the sequence does not name.

#include "Circuit/CircuitSpec.h"
#include "TestSequence/TestSequence.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "simulation/TestSequenceEditor.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "common/ModalDialogs.h"
#include "document/UndoScope.h"

#include "ResidentMemory.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>



namespace {

constexpr int component_count = 10000;

// A chain of gates, each driven by the one before it.
QByteArray chain_circuit()
{
    QByteArray text = "Pin Input a\nPin Output y\n";
    for (int first = 0; first < component_count; first += 100) {
        text += "Unit And";
        for (int i = first; i < first + 100; ++i)
            text += " g" + QByteArray::number(i);
        text += "\n";
    }
    text += "Net n0 a g0.a g0.b\n";
    for (int i = 1; i < component_count; ++i)
        text += "Net n" + QByteArray::number(i) + " g" + QByteArray::number(i - 1) + ".out g" + QByteArray::number(i)
                + ".a g" + QByteArray::number(i) + ".b\n";
    text += "Net ny g" + QByteArray::number(component_count - 1) + ".out y\n";
    return text;
}


void BM_UndoRedoStep(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("chain.ctc");
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(chain_circuit()) < 0) {
            state.SkipWithError("cannot write the circuit");
            return;
        }
        // Saved once with a place for every node, as the canvas stores them,
        // so that the circuit opens with its layout file.
        CircuitSpec spec(path.toStdString());
        auto circuit = LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
        int column = 0;
        for (Component* component : circuit->get_components()) {
            Dict& node = component->get_or_add_dict("layout").get_or_add_dict("node");
            node.set_string("name", component->get_name());
            node.set_double("x", 150.0 * (column % 100));
            node.set_double("y", 120.0 * (column / 100));
            for (Port* port : component->get_ports())
                port->get_or_add_dict("node_layout").set_string("name", port->get_name());
            ++column;
        }
        circuit->save();
    }
    CoreModel& document = *GuiApp::instance()->get_core_model();
    document.open_file(path);
    {
        UndoScope scope(document, "Add comment");
        document.get_current_circuit()->add_comment("one action");
    }
    // The scene's own bookkeeping of the items it was given, which the event
    // loop does before a user can press a key. Left undone, every step's
    // removals would search the growing lists of all the steps before.
    QCoreApplication::processEvents();

    bool forward = false;
    double first_step_megabytes = 0;
    int steps = 0;
    for (auto _ : state) {
        forward ? document.redo() : document.undo();
        QCoreApplication::processEvents();
        forward = !forward;
        if (++steps == 1)
            first_step_megabytes = resident_megabytes();
    }
    state.counters["growth_MB"] = resident_megabytes() - first_step_megabytes;
    if (dialog_seen || document.get_current_circuit()->component_count() != std::size_t(component_count))
        state.SkipWithError("a step failed");
    document.drop_circuit();
    document.new_circuit();
}

BENCHMARK(BM_UndoRedoStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UndoRedoComputerPartDelete(benchmark::State& state)
{
    // A copy: every edit writes its snapshots beside the circuit.
    QTemporaryDir folder;
    const QDir example(QStringLiteral(TAVRION_SOURCE_DIR "/examples/computer6502"));
    for (const QString& name : example.entryList(QDir::Files))
        if (!QFile::copy(example.filePath(name), folder.filePath(name))) {
            state.SkipWithError("cannot copy the example");
            return;
        }
    GuiApp& app = *GuiApp::instance();
    CoreModel& document = *app.get_core_model();
    document.open_file(folder.filePath("computer6502.ctc"));
    app.load_test_sequence(folder.filePath("computer6502.tv"));
    // Shown, as the program shows it with a sequence from a file.
    app.get_test_sequence_editor()->show();
    const int outputs = document.get_test_sequence()->header()->output_count();
    GuiCircuit& canvas = *app.get_gui_circuit();
    const bool checked_part = state.range(0) == 0;
    GuiNode* part = canvas.find_node(checked_part ? "dec" : "hi");
    if (!part) {
        state.SkipWithError("no such part");
        return;
    }
    part->set_selected(true);
    canvas.delete_selection();
    QCoreApplication::processEvents();

    bool forward = false;
    for (auto _ : state) {
        forward ? document.redo() : document.undo();
        QCoreApplication::processEvents();
        forward = !forward;
    }
    // Undone, the sequence has its columns back; done again, the two of the
    // decoder's outputs are gone.
    const int shown = document.get_test_sequence()->header()->output_count();
    if (dialog_seen || shown != (forward || !checked_part ? outputs : outputs - 2))
        state.SkipWithError("a step failed");
    app.get_test_sequence_editor()->hide();
    document.drop_circuit();
    document.new_circuit();
}

BENCHMARK(BM_UndoRedoComputerPartDelete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}
