// A verification run through the "Simulation Control" panel against the same
// run on the calling thread, as the console verifier does it. The design is
// the long gate chain of bench/make_designs.py (1,000 gates, 2.5 ms simulated,
// about 2 s of work in a release build), opened as a document with the main
// window and the panel shown. Each iteration runs both, alternating which
// goes first; the panel's time covers the verifier's set-up on the GUI thread,
// the run on the panel's worker thread and the queued end of the run.
//
// The "Signal Analyzer" is shown with "Live" on and 16 traces of the chain's
// nets over the whole run, so every tick also repaints them while the worker
// records their histories.
//
// Reports both wall times and their ratio (target: at most 1.10), the GUI
// thread's work in each 50 ms tick of the panel (target: under 5 ms), and the
// longest time the GUI thread went without a turn of its event loop during
// the run (the ticks and what they make it repaint).
//
//   gui_run_bench [--benchmark_min_iters...]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"

#include "TestSequence/TestSequence.h"
#include "Verification/CircuitVerifier.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "document/VerificationIssueList.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The verifier of the console, without its printing.
class QuietVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

// Times the panel's ticks: the timer's event starts the clock, and a slot
// connected after the panel's own ends it.
class TickClock : public QObject {
public:
    explicit TickClock(QTimer& timer)
    {
        timer.installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, [this] { ticks_ms.push_back(double(_tick.nsecsElapsed()) / 1e6); });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            _tick.start();
        return false;
    }
    std::vector<double> ticks_ms;

private:
    QElapsedTimer _tick;
};

// The longest stretch without a turn of the GUI thread's event loop.
class GapClock : public QObject {
public:
    GapClock()
    {
        _ticker.setInterval(1);
        connect(&_ticker, &QTimer::timeout, this, [this] { longest_ms = std::max(longest_ms, _since.restart()); });
        _since.start();
        _ticker.start();
    }
    qint64 longest_ms = 0;

private:
    QTimer _ticker;
    QElapsedTimer _since;
};

QByteArray read_file(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

double seconds_of(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double calling_thread_run(LaidOutCircuit* circuit, TestSequence* sequence)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QuietVerifier verifier(circuit, sequence, true, sequence->end_time());
    verifier.run();
    return seconds_of(elapsed);
}

double panel_run(SimulationControl& panel)
{
    QEventLoop loop;
    QObject::connect(&panel, &SimulationControl::simulation_finished, &loop, &QEventLoop::quit);
    QElapsedTimer elapsed;
    elapsed.start();
    panel.start_simulation(true);
    if (panel.is_running())
        loop.exec();
    return seconds_of(elapsed);
}

// Sixteen nets spread along the chain, the clock first, repainted every
// tick over the whole run.
void show_live_traces(GuiApp& app)
{
    SignalAnalyzer& analyzer = *app.get_signal_analyzer();
    analyzer.findChild<QCheckBox*>(QStringLiteral("live_checkbox"))->setChecked(true);
    std::vector<std::string> names{"#clk"};
    for (int i = 1; i < 16; ++i)
        names.push_back("#n" + std::to_string(i * 66));
    analyzer.set_signals(names);
    analyzer.setFloating(true);
    analyzer.show();
    analyzer.setGeometry(0, 0, 1200, 700);
    analyzer.set_view(0, 2500000);
}

void BM_VerifyThroughPanel(benchmark::State& state)
{
    QTemporaryDir folder;
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(TAVRION_SOURCE_DIR "/bench/make_designs.py"),
                                             QStringLiteral("chain"), QStringLiteral("1000"),
                                             QStringLiteral("2500000"), QStringLiteral("2500000"), folder.path()});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        state.SkipWithError("bench/make_designs.py failed");
        return;
    }
    GuiApp& app = *GuiApp::instance();
    OpenedCircuit design(QStringLiteral("chain"), read_file(folder.filePath(QStringLiteral("chain.ctc"))));
    app.load_test_sequence(folder.filePath(QStringLiteral("chain.tv")));
    app.get_main_window()->show();
    SimulationControl& panel = *app.get_simulation_control();
    panel.show();
    panel.findChild<QRadioButton*>(QStringLiteral("_test_sequence_radio_button"))->click();
    show_live_traces(app);
    TickClock ticks(*panel.findChild<QTimer*>());
    CoreModel& document = OpenedCircuit::document();

    double calling_total = 0;
    double panel_total = 0;
    qint64 longest_gap_ms = 0;
    int round = 0;
    for (auto _ : state) {
        const bool panel_first = round++ % 2 == 0;
        double calling = 0;
        if (!panel_first)
            calling = calling_thread_run(document.get_root_circuit(), document.get_test_sequence());
        double through_panel = 0;
        {
            GapClock gaps;
            through_panel = panel_run(panel);
            longest_gap_ms = std::max(longest_gap_ms, gaps.longest_ms);
        }
        if (panel_first)
            calling = calling_thread_run(document.get_root_circuit(), document.get_test_sequence());
        calling_total += calling;
        panel_total += through_panel;
        state.SetIterationTime(through_panel);
        if (document.get_issue_list()->count() != 0 || document.get_time_keeper().get_end_time() < 2500000) {
            state.SkipWithError("the panel's run did not reach the end without mismatches");
            break;
        }
    }
    const double iterations = double(std::max<int>(round, 1));
    state.counters["calling_thread_s"] = calling_total / iterations;
    state.counters["panel_s"] = panel_total / iterations;
    state.counters["ratio"] = panel_total / std::max(calling_total, 1e-9);
    state.counters["ticks"] = double(ticks.ticks_ms.size());
    double tick_sum = 0;
    double tick_max = 0;
    for (const double tick : ticks.ticks_ms) {
        tick_sum += tick;
        tick_max = std::max(tick_max, tick);
    }
    state.counters["tick_mean_ms"] = ticks.ticks_ms.empty() ? 0 : tick_sum / double(ticks.ticks_ms.size());
    state.counters["tick_max_ms"] = tick_max;
    state.counters["longest_gui_gap_ms"] = double(longest_gap_ms);
    if (dialog_seen)
        state.SkipWithError("a dialog came up");
}
BENCHMARK(BM_VerifyThroughPanel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The panel's stop-time choice is a setting: the user's stays untouched.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return run_gui_benchmarks(argc, argv);
}
