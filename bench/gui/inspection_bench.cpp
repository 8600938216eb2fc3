// The inspection windows as a run drives them. A memory viewer of a 65,536-cell
// memory (twice the largest part's, a part made here only) refreshes on a
// change of the displayed time: the title, then the cells the view shows,
// read on a synchronous repaint, and apart from that the model's reads of
// the cells in view alone; with the argument 1 a worker thread records into
// the same cells meanwhile, as a run does. Reports the cells read per
// refresh, which must stay near the visible ones however large the memory.
// The net list rebuilds its tree for a circuit of 10,000 nets. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "Components/Component.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/Memories/HistoryCells.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "tools/MemoryViewModel.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QTableView>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr int memory_cells = 65536;
constexpr int net_count = 10000;
// Entries per cell before the measurement: a read searches a history.
constexpr int entries_per_cell = 8;

// A memory of history cells of any size, counting the reads the viewer makes.
class BenchMemory : public Component, public GenericMemory {
public:
    explicit BenchMemory(const std::string& name)
        : Component("BenchMemory", name, nullptr), GenericMemory(this), _cells(memory_cells, 8)
    {
    }

    int cell_count() const override { return _cells.count(); }
    int bits_per_cell() const override { return 8; }
    bool cells_have_history() const override { return true; }
    Value read_cell(int address, int time) const override
    {
        ++reads;
        return _cells.value_at(address, time);
    }
    void write_cell(const Value& value, int address, int time) override { _cells.record(value, address, time); }

    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}

    mutable long long reads = 0;

private:
    HistoryCells _cells;
};

Value byte(int n)
{
    Value value(8);
    value.set_int(n & 0xFF);
    return value;
}

// The memory in the document's root, filled, with a viewer shown on it and,
// with the argument 1, a worker recording into its cells for as long as the
// measurement lasts.
void measure_viewer(benchmark::State& state, const std::function<void(MemoryViewer&, QWidget& cells)>& refresh)
{
    OpenedCircuit circuit("memory", "");
    LaidOutCircuit& root = *OpenedCircuit::document().get_root_circuit();
    BenchMemory memory("mem");
    for (int t = 0; t < entries_per_cell; ++t)
        for (int address = 0; address < memory_cells; ++address)
            memory.write_cell(byte(address + t), address, 10 * t);
    root.add_component(&memory, false);
    TimeKeeper& keeper = OpenedCircuit::document().get_time_keeper();
    keeper.set_end_time(1000000);

    // A floating viewer shows only while its main window does.
    GuiApp::instance()->get_main_window()->show();
    MemoryViewer& viewer = *GuiApp::instance()->open_memory_viewer(memory, false);
    viewer.resize(659, 800);
    QWidget& cells = *viewer.findChild<QTableView*>("_memory_view")->viewport();
    // A repaint paints nothing until the window is mapped.
    for (int turn = 0; turn < 1000 && !cells.testAttribute(Qt::WA_Mapped); ++turn)
        QCoreApplication::processEvents();
    cells.repaint();

    // The worker records one cell after another at rising times, far past
    // the displayed ones, as a run appends to the histories.
    std::atomic<bool> stop = false;
    std::thread worker;
    if (state.range(0) == 1)
        worker = std::thread([&memory, &stop] {
            for (int step = 0; !stop.load(std::memory_order_relaxed); ++step)
                memory.write_cell(byte(step), step % memory_cells, 100 + step);
        });

    memory.reads = 0;
    int time = 0;
    for (auto _ : state) {
        time = (time + 7) % (10 * entries_per_cell);
        keeper.set_current_time(time);
        refresh(viewer, cells);
    }
    stop = true;
    if (worker.joinable())
        worker.join();
    state.counters["cells_read_per_refresh"] = double(memory.reads) / double(state.iterations());
    state.counters["resident_MB"] = resident_megabytes();
    if (dialog_seen || memory.reads == 0)
        state.SkipWithError("a dialog came up, or the viewer read nothing");
    viewer.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    root.remove_component(&memory);
}

// The time change and the repaint of the view that follows it.
void BM_MemoryViewerTimeChange(benchmark::State& state)
{
    measure_viewer(state, [](MemoryViewer&, QWidget& cells) { cells.repaint(); });
}

// The time change and the model's answers for the cells in view, without
// Qt's drawing of them: the viewer's own share of a refresh.
void BM_MemoryViewerVisibleReads(benchmark::State& state)
{
    measure_viewer(state, [](MemoryViewer& viewer, QWidget& cells) {
        const QTableView& view = *viewer.findChild<QTableView*>("_memory_view");
        const int first = view.rowAt(0);
        const int last = view.rowAt(cells.height() - 1);
        for (int row = first; row <= last && row >= 0; ++row)
            for (int column = 0; column <= 16; ++column)
                benchmark::DoNotOptimize(viewer.model()->data(viewer.model()->index(row, column), Qt::DisplayRole));
    });
}

void BM_NetListRebuild(benchmark::State& state)
{
    QByteArray text = "Unit Inv";
    for (int i = 0; i <= net_count; ++i)
        text += " g" + QByteArray::number(i);
    text += "\n";
    for (int i = 0; i < net_count; ++i)
        text += "Net w" + QByteArray::number(i) + " g" + QByteArray::number(i) + ".out g" +
                QByteArray::number(i + 1) + ".in\n";
    OpenedCircuit circuit("chain", text);
    NetListWindow& nets = *GuiApp::instance()->get_net_list_window();
    nets.show();
    QTreeWidget& tree = *nets.findChild<QTreeWidget*>("_net_tree_widget");
    nets.rebuild();
    tree.setCurrentItem(tree.topLevelItem(5000));
    for (auto _ : state)
        nets.rebuild();
    state.counters["resident_MB"] = resident_megabytes();
    if (dialog_seen || tree.topLevelItemCount() != net_count || tree.currentItem() != tree.topLevelItem(5000))
        state.SkipWithError("the tree does not hold every net with the selection kept");
    nets.hide();
}

} // namespace

BENCHMARK(BM_MemoryViewerTimeChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryViewerVisibleReads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetListRebuild)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}
