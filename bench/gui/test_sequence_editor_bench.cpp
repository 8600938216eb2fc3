// The "Test Sequence Editor" offscreen on a long sequence after a
// verification: 100,000 vectors of 8 inputs and 8 outputs through 8
// inverters, every tenth expecting one output wrong, so that the grid shows
// green, pink and red cells. The editor floats at 1,200 by 1,400 pixels.
//
//   BM_ShowTestSequence     the document's sequence shown anew (models
//                           reloaded, columns sized, the window painted):
//                           target under 300 ms.
//   BM_ScrollPage/where     one page down from the start, the middle or the
//                           end of the grid: the scroll, the columns sized
//                           to the rows now in sight, the model's cells of
//                           the page, the grid's and the strip's paint in
//                           one step: target within a 16 ms frame.
//   BM_LiveRefresh          what each 50 ms tick of a run with "Live" on
//                           costs: every cell announced, the page repainted.
//   BM_ColumnWidths/shown   every column sized to its contents, with the
//                           editor shown (1) or hidden (0): only the rows in
//                           sight are measured, so a hidden editor costs no
//                           more than a shown one.
//
//   test_sequence_editor_bench [--benchmark_filter=...]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "GuiBenchMain.h"
#include "VerifiedInverters.h"

#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

namespace {

TestSequenceEditor& editor()
{
    return *GuiApp::instance()->get_test_sequence_editor();
}

QTableView& grid()
{
    return *editor().findChild<QTableView*>(QStringLiteral("vector_view"));
}

// Everything the window has queued (layouts, the strip's update) is done.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The verified design in the shown editor.
struct ShownDesign : VerifiedInverters {
    ShownDesign()
    {
        editor().setFloating(true);
        editor().resize(1200, 1400);
        editor().show();
        settle();
    }
};

// Made once for every benchmark.
VerifiedInverters& verified()
{
    static ShownDesign design;
    return design;
}

// Counts the paints of the grid's cells, so that a step is known to have
// painted the page.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : _widget(widget) { widget.installEventFilter(this); }
    ~PaintCounter() override { _widget.removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    QWidget& _widget;
};

void BM_ShowTestSequence(benchmark::State& state)
{
    if (!verified().is_ready(state))
        return;
    PaintCounter painted(*grid().viewport());
    for (auto _ : state) {
        editor().clear_models();
        settle();
        QElapsedTimer elapsed;
        elapsed.start();
        editor().show_test_sequence();
        settle();
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = double(grid().model()->rowCount());
    state.counters["grid_paints"] = double(painted.paints) / double(state.iterations());
}
BENCHMARK(BM_ShowTestSequence)->UseManualTime()->Unit(benchmark::kMillisecond);

// Page after page from a start at the beginning (0), the middle (1) or a
// page before the end (2), back to the start once the end is reached. A
// step is the scroll and what it sets off: the grid's cells fetched and
// painted, the headers and the strip repainted.
void BM_ScrollPage(benchmark::State& state)
{
    if (!verified().is_ready(state))
        return;
    QScrollBar& bar = *grid().verticalScrollBar();
    const int start = int(state.range(0)) * (bar.maximum() - bar.pageStep()) / 2;
    bar.setValue(start);
    settle();
    PaintCounter painted(*grid().viewport());
    for (auto _ : state) {
        const int next = bar.value() + bar.pageStep();
        bar.setValue(next > bar.maximum() ? start : next);
        settle();
    }
    state.counters["page_rows"] = double(bar.pageStep());
    state.counters["grid_paints"] = double(painted.paints) / double(state.iterations());
    bar.setValue(0);
    settle();
}
BENCHMARK(BM_ScrollPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LiveRefresh(benchmark::State& state)
{
    if (!verified().is_ready(state))
        return;
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum() / 2);
    settle();
    PaintCounter painted(*grid().viewport());
    for (auto _ : state) {
        editor().refresh_vectors();
        settle();
    }
    state.counters["grid_paints"] = double(painted.paints) / double(state.iterations());
    grid().verticalScrollBar()->setValue(0);
    settle();
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMillisecond);

void BM_ColumnWidths(benchmark::State& state)
{
    if (!verified().is_ready(state))
        return;
    const bool shown = state.range(0) != 0;
    editor().setVisible(shown);
    settle();
    QTableView& view = grid();
    const int columns = view.model()->columnCount();
    for (auto _ : state)
        view.resizeColumnsToContents();
    editor().show();
    settle();
    state.counters["columns"] = double(columns);
}
BENCHMARK(BM_ColumnWidths)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The editor's switches and the panel's stop-time choice are settings:
    // the user's stay untouched.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return run_gui_benchmarks(argc, argv);
}
