// The "Test Sequence Editor" offscreen on a long sequence after a
// verification: 100,000 vectors of 8 inputs and 8 outputs through 8
// inverters, every tenth expecting one output wrong, so that the grid shows
// green, pink and red cells. The editor floats at 1,200 by 1,400 pixels.
//
//   BM_ShowTestSequence     the document's sequence shown anew (models
//                           reloaded, columns sized, the window painted):
//                           target under 300 ms.
//   BM_ScrollPage/where     one page down from the start, the middle or the
//                           end of the grid: the scroll, the model's cells of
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
#include "OpenedCircuit.h"

#include "app/CoreModel.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"
#include "simulation/VerificationIssueList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int vectors = 100000;
constexpr int signal_count = 8;
constexpr int mismatch_every = 10;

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
            text += ((pattern >> i & 1) != wrong) ? " L" : " H";
        }
        text += "\n";
    }
    return text;
}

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

// The verified design in the shown editor, made once for every benchmark.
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
        editor().setFloating(true);
        editor().resize(1200, 1400);
        editor().show();
        settle();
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
    if (!is_ready(state))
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
    if (!is_ready(state))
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
    if (!is_ready(state))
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
    if (!is_ready(state))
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
