// The canvas of a circuit of 10,000 components with 4 ports each and 20,000
// two-port nets: building it on the default grid and with every node, port
// and wire record stored, storing its layout, and clearing it. Then one net of
// 1,000 wire segments: painting all of them, and a hover entering and leaving
// it. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// any dialog fails the run.

#include "Circuit/Net.h"
#include "common/ModalDialogs.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"

#include "CellCircuit.h"
#include "GuiBenchMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// A comb to this many ports has a root, a vertical and a branch per other port.
constexpr int comb_ports = 999;

// Clears the canvas outside the timing, once the scene has done its own
// bookkeeping of the build before, as it has before a user can clear
// anything: taking away items the scene has not indexed yet costs it time
// growing with their number, and a benchmark would wait on that.
void clear_untimed(benchmark::State& state)
{
    state.PauseTiming();
    QCoreApplication::processEvents();
    CellCircuit::canvas().clear();
    state.ResumeTiming();
}

void BM_BuildOnGrid(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state) {
        clear_untimed(state);
        CellCircuit::canvas().build();
    }
    report(state, circuit);
}

// Every net with its wires stored: no net falls back to a default comb.
bool every_net_has_a_stored_shape()
{
    for (const GuiNet* net : CellCircuit::canvas().nets())
        if (!net->get_net()->get_dict("layout").has_dict("segment_layout"))
            return false;
    return true;
}

void BM_BuildWithStoredLayout(benchmark::State& state)
{
    CellCircuit circuit;
    CellCircuit::store_moved_layout();
    if (!every_net_has_a_stored_shape()) {
        state.SkipWithError("the stored layout lacks net records");
        return;
    }
    for (auto _ : state) {
        clear_untimed(state);
        CellCircuit::canvas().build();
    }
    report(state, circuit);
}

void BM_StoreLayout(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state)
        CellCircuit::canvas().store_layout();
    report(state, circuit);
}

void BM_Clear(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state) {
        state.PauseTiming();
        CellCircuit::canvas().clear();
        CellCircuit::canvas().build();
        // The scene's own bookkeeping of a build, done before the user can
        // clear anything.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        CellCircuit::canvas().clear();
    }
    CellCircuit::canvas().build();
    report(state, circuit);
}

// One net joining the a input of every cell of a column.
class CombCircuit : public OpenedCircuit {
public:
    CombCircuit() : OpenedCircuit("comb", _text()) {}

    static GuiNet& net() { return **CellCircuit::canvas().nets().begin(); }

    static int segment_count()
    {
        int count = 0;
        for (const GuiNetSegment* segment : GuiNetSegment::live_segments())
            count += segment->net() == &net() ? 1 : 0;
        return count;
    }

private:
    static QByteArray _text()
    {
        QByteArray text = "Circuit Cell {\nPin Input a\n}\nUnit Cell";
        QByteArray net = "Net comb";
        for (int i = 0; i < comb_ports; ++i) {
            text += " c" + QByteArray::number(i);
            net += " c" + QByteArray::number(i) + ".a";
        }
        return text + "\n" + net + "\n";
    }
};

void BM_RepaintBigNet(benchmark::State& state)
{
    CombCircuit circuit;
    std::vector<GuiNetSegment*> segments;
    for (GuiNetSegment* segment : GuiNetSegment::live_segments())
        if (segment->net() == &CombCircuit::net())
            segments.push_back(segment);
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (GuiNetSegment* segment : segments) {
            painter.save();
            painter.translate(segment->pos());
            segment->paint(&painter, nullptr, nullptr);
            painter.restore();
        }
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}

void BM_HoverBigNet(benchmark::State& state)
{
    CombCircuit circuit;
    GuiNetSegment* root = CombCircuit::net().first_segment();
    for (auto _ : state) {
        root->set_hovered(true);
        root->set_hovered(false);
    }
    state.counters["segments"] = CombCircuit::segment_count();
}

BENCHMARK(BM_BuildOnGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildWithStoredLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepaintBigNet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HoverBigNet)->Unit(benchmark::kMillisecond)->Iterations(20);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}
