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
#include "VerifiedInverters.h"

#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int page_rows = 40;
// Qt's roles up to the size hint: what a view may ask of a cell.
constexpr int last_role = Qt::SizeHintRole;

// Made once for every benchmark.
VerifiedInverters& verified()
{
    static VerifiedInverters design;
    return design;
}

TestVectorTableModel& model()
{
    return *GuiApp::instance()->get_test_sequence_editor()->test_vector_model();
}

// One page at the start, in the middle or at the end of the grid.
void BM_PageData(benchmark::State& state)
{
    if (!verified().is_ready(state))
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
    if (!verified().is_ready(state))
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
    if (!verified().is_ready(state))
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
