// The test-sequence grid's model on a large sequence after a verification:
// 100,000 vectors of 8 inputs and 8 outputs through 8 inverters, 10,000 of
// them expecting one output wrong, verified through the "Simulation Control"
// panel so that the issue list holds 10,000 mismatches.
//
// Targets: data() over every role of one page of the grid (40 rows, every
// column) under 2 ms, wherever the page lies; reload (the document's sequence
// shown anew and bound to the circuit) under 50 ms; an insertion with time
// adjustment (every later vector shifted) under 20 ms.
//
//   test_vector_model_bench [--benchmark_filter=...]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"

#include "TestSequence/TestSequence.h"
#include "app/CoreModel.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"
#include "simulation/VerificationIssueList.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int vectors = 100000;
constexpr int signal_count = 8;
// Every tenth vector expects one output wrong.
constexpr int mismatch_every = 10;
constexpr int page_rows = 40;
// Qt's roles up to the size hint: what a view may ask of a cell.
constexpr int last_role = Qt::SizeHintRole;

QByteArray circuit_text()
{
    QByteArray text;
    for (int i = 0; i < signal_count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Pin Input a" + n + "\nPin Output y" + n + "\nUnit Inv g" + n + "\nNet na" + n + " a" + n + " g" + n +
                ".in\nNet ny" + n + " g" + n + ".out y" + n + "\n";
    }
    return text;
}

QByteArray sequence_text()
{
    QByteArray text = "time";
    for (int i = 0; i < signal_count; ++i)
        text += " a" + QByteArray::number(i);
    text += " ==(dT)=>";
    for (int i = 0; i < signal_count; ++i)
        text += " y" + QByteArray::number(i);
    text += "\n";
    for (int v = 0; v < vectors; ++v) {
        text += QByteArray::number(v * 100);
        const int pattern = (v * 37) & 0xFF;
        for (int i = 0; i < signal_count; ++i)
            text += (pattern >> i & 1) ? " H" : " L";
        text += " 50";
        for (int i = 0; i < signal_count; ++i) {
            const bool wrong = v % mismatch_every == 0 && i == v / mismatch_every % signal_count;
            // The inverter's output, or its opposite where the vector is wrong.
            text += ((pattern >> i & 1) != wrong) ? " L" : " H";
        }
        text += "\n";
    }
    return text;
}

// The verified design, made once for every benchmark.
class VerifiedDesign {
public:
    VerifiedDesign()
    {
        design = std::make_unique<OpenedCircuit>(QStringLiteral("inverters"), circuit_text());
        QFile out(folder.filePath(QStringLiteral("inverters.tv")));
        const QByteArray text = sequence_text();
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write the sequence");
        out.close();
        GuiApp& app = *GuiApp::instance();
        app.load_test_sequence(out.fileName());
        SimulationControl& panel = *app.get_simulation_control();
        QEventLoop loop;
        QObject::connect(&panel, &SimulationControl::simulation_finished, &loop, &QEventLoop::quit);
        panel.start_simulation(true);
        if (panel.is_running())
            loop.exec();
        issues = OpenedCircuit::document().get_issue_list()->count();
    }

    QTemporaryDir folder;
    std::unique_ptr<OpenedCircuit> design;
    int issues = 0;
};

VerifiedDesign& verified()
{
    static VerifiedDesign design;
    return design;
}

TestVectorTableModel& model()
{
    return *GuiApp::instance()->get_test_sequence_editor()->test_vector_model();
}

bool is_ready(benchmark::State& state)
{
    if (verified().issues != vectors / mismatch_every) {
        state.SkipWithError("the verification did not find the mismatches it should");
        return false;
    }
    if (dialog_seen) {
        state.SkipWithError("a dialog came up");
        return false;
    }
    return true;
}

// One page at the start, in the middle or at the end of the grid.
void BM_PageData(benchmark::State& state)
{
    if (!is_ready(state))
        return;
    TestVectorTableModel& grid = model();
    const int first = int(state.range(0)) * (grid.rowCount() - page_rows) / 2;
    const int columns = grid.columnCount();
    int valid = 0;
    for (auto _ : state) {
        for (int row = first; row < first + page_rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = grid.index(row, column);
                for (int role = 0; role <= last_role; ++role)
                    valid += grid.data(index, role).isValid() ? 1 : 0;
            }
        for (int column = 0; column < columns; ++column)
            for (int role = 0; role <= last_role; ++role)
                valid += grid.headerData(column, Qt::Horizontal, role).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(valid);
    }
    state.counters["cells"] = double(page_rows * columns);
}
BENCHMARK(BM_PageData)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The grid shown anew, as after the document took the sequence; alone, and
// with a table view (not shown) taking the announcements.
void BM_Reload(benchmark::State& state)
{
    if (!is_ready(state))
        return;
    TestVectorTableModel& grid = model();
    std::unique_ptr<QTableView> view;
    if (state.range(0)) {
        view = std::make_unique<QTableView>();
        view->setModel(&grid);
    }
    for (auto _ : state) {
        state.PauseTiming();
        grid.clear();
        state.ResumeTiming();
        grid.reload();
    }
    state.counters["rows"] = double(grid.rowCount());
}
BENCHMARK(BM_Reload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An insertion near the start, with every later vector shifted; the vector
// is taken out again outside the timing. With a table view as in BM_Reload.
void BM_InsertWithAdjustment(benchmark::State& state)
{
    if (!is_ready(state))
        return;
    TestVectorTableModel& grid = model();
    std::unique_ptr<QTableView> view;
    if (state.range(0)) {
        view = std::make_unique<QTableView>();
        view->setModel(&grid);
    }
    grid.set_adjust_time(true);
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        grid.insert_vector(1);
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        grid.remove_vector(1);
    }
    grid.set_adjust_time(false);
    state.counters["rows"] = double(grid.rowCount());
}
BENCHMARK(BM_InsertWithAdjustment)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The panel's stop-time choice is a setting: the user's stays untouched.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return run_gui_benchmarks(argc, argv);
}
