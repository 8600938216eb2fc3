// Paints the "Signal Analyzer" offscreen over long histories. Sixteen
// one-bit ports each hold 1,000,000 changes (a level every 2 ns, 2 ms in
// all); the analyzer's waveform area is 1,000 pixels wide.
//
//   BM_OneTrace/changes   one trace row over its whole history, for
//                         histories of 1e3 to 1e6 changes: the time stays
//                         nearly flat (target: at most 2 ms at 1e6), as a
//                         paint looks at a few entries per three pixels,
//                         found by binary search, never at every change.
//   BM_OneTraceWidth/px   the same trace of 1e6 changes over waveform areas
//                         of 250 to 2,000 pixels: the time follows the
//                         pixels.
//   BM_Frame/zoomed       the whole scene (two rulers, 16 traces and the
//                         cursors) as one frame, over the whole 2 ms (0) or
//                         zoomed to 100 ns near the end (1): target at most
//                         16 ms.
//
//   signal_analyzer_bench [--benchmark_filter=...]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"

#include "Circuit/Port.h"
#include "Value.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerRow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int traces = 16;
constexpr int longest = 1000000;
constexpr int change_step_ns = 2;
// Shorter histories for the scaling rows: h3 to h5 hold 1e3 to 1e5 changes.
const int shorter[] = {1000, 10000, 100000};

std::string numbered(const char* prefix, int number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// The port holding a history of this many changes.
std::string port_of(int changes)
{
    return changes == longest ? numbered("p", 0) : numbered("h", int(std::log10(changes)));
}

QByteArray design()
{
    QByteArray text;
    for (int i = 0; i < traces; ++i)
        text += "Pin Input p" + QByteArray::number(i) + "\n";
    for (const int changes : shorter)
        text += "Pin Input h" + QByteArray::number(int(std::log10(changes))) + "\n";
    return text;
}

// Lets the event loop run: the dock lays itself out and takes its rows'
// height a moment after they change.
void wait_ms(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void record_changes(Port& port, int changes)
{
    const Value high('H', 1);
    const Value low('L', 1);
    for (int i = 0; i < changes; ++i)
        port.record(i % 2 == 0 ? high : low, i * change_step_ns);
}

// The document with the ports and their histories, and the analyzer shown
// with a waveform area of exactly `area` pixels; built once.
class Histories {
public:
    static Histories& instance()
    {
        static Histories histories;
        return histories;
    }

    SignalAnalyzer& analyzer() { return *GuiApp::instance()->get_signal_analyzer(); }

    void show(const std::vector<std::string>& names, int area)
    {
        SignalAnalyzer& shown = analyzer();
        shown.set_signals(names);
        // The dock takes its rows' height a moment later.
        wait_ms(30);
        for (int attempt = 0; attempt < 10 && int(shown.axis().area()) != area; ++attempt) {
            shown.resize(shown.width() + area - int(shown.axis().area()), shown.height());
            wait_ms(20);
        }
    }

    void set_window(int start, int end)
    {
        analyzer().set_view(start, end);
        QCoreApplication::processEvents();
    }

private:
    Histories() : _circuit(QStringLiteral("histories"), design())
    {
        LaidOutCircuit& root = *OpenedCircuit::document().get_root_circuit();
        for (int i = 0; i < traces; ++i)
            record_changes(*root.find_port_by_path(numbered("p", i)), longest);
        for (const int changes : shorter)
            record_changes(*root.find_port_by_path(port_of(changes)), changes);
        OpenedCircuit::document().get_time_keeper().set_end_time(longest * change_step_ns);
        SignalAnalyzer& shown = analyzer();
        shown.setFloating(true);
        shown.show();
        shown.setGeometry(0, 0, 1200, 700);
        wait_ms(200);
    }

    OpenedCircuit _circuit;
};

// One trace row painted straight into an image of its size.
void paint_row(benchmark::State& state, SignalAnalyzerRow& row)
{
    const QRectF bounds = row.boundingRect();
    QImage image(bounds.size().toSize(), QImage::Format_RGB32);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        QPainter painter(&image);
        row.paint(&painter, &option, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_OneTrace(benchmark::State& state)
{
    const int changes = int(state.range(0));
    Histories& histories = Histories::instance();
    histories.show({port_of(changes)}, 1000);
    histories.set_window(0, changes * change_step_ns);
    paint_row(state, *histories.analyzer().rows()[1]);
    state.counters["changes"] = changes;
    state.counters["area_px"] = histories.analyzer().axis().area();
}
BENCHMARK(BM_OneTrace)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(longest)->Unit(benchmark::kMicrosecond);

void BM_OneTraceWidth(benchmark::State& state)
{
    Histories& histories = Histories::instance();
    histories.show({"p0"}, int(state.range(0)));
    histories.set_window(0, longest * change_step_ns);
    paint_row(state, *histories.analyzer().rows()[1]);
    state.counters["area_px"] = histories.analyzer().axis().area();
}
BENCHMARK(BM_OneTraceWidth)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state)
{
    Histories& histories = Histories::instance();
    std::vector<std::string> names;
    for (int i = 0; i < traces; ++i)
        names.push_back(numbered("p", i));
    histories.show(names, 1000);
    const int end = longest * change_step_ns;
    if (state.range(0) == 0)
        histories.set_window(0, end);
    else
        histories.set_window(end - 150, end - 50);
    SignalAnalyzer& analyzer = histories.analyzer();
    const QRect frame(0, 0, analyzer.view_pixel_width() + 1, analyzer.row_count() * 30 + 1);
    QImage image(frame.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        analyzer.scene()->render(&painter, QRectF(frame), QRectF(frame));
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["traces"] = traces;
    state.counters["window_ns"] = analyzer.view_width();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The dock's state is a setting: the user's stays untouched.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return run_gui_benchmarks(argc, argv);
}
