// A run that floods the log: a worker thread logs 1,000,000 lines while the
// GUI thread shows them. Reports lines per second from the first line logged
// to the last one shown, the longest time the GUI thread went without a turn
// of its event loop, and how much the process grew between the moment the
// view first held its 100,000 lines and the end (flat: the view only keeps
// the newest lines). Fails when the view does not end with the last 100,000
// lines in order. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "app/LogWindow.h"
#include "common/MetaTypes.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>


namespace {

constexpr int lines_logged = 1000000;

void BM_LogFloodFromWorker(benchmark::State& state)
{
    for (auto _ : state) {
        LogWindow window(nullptr);
        window.show();
        QTextDocument* document = window.findChild<QTextEdit*>(QStringLiteral("text_widget"))->document();
        const QString last_line = QString::number(lines_logged - 1);

        // Measures the gaps between turns of the GUI thread's event loop.
        QElapsedTimer since_tick;
        qint64 longest_gap_ms = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest_gap_ms = std::max(longest_gap_ms, since_tick.restart());
        });

        std::unique_ptr<QThread> worker(QThread::create([&window] {
            for (int i = 0; i < lines_logged; ++i)
                window.log_message(LogLevel::Info, "%d", i);
        }));
        QElapsedTimer elapsed;
        elapsed.start();
        since_tick.start();
        ticker.start();
        worker->start();

        double full_megabytes = 0;
        while (document->lastBlock().text() != last_line) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (full_megabytes == 0 && document->blockCount() == LogWindow::max_lines)
                full_megabytes = resident_megabytes();
        }
        const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
        worker->wait();
        ticker.stop();

        state.SetIterationTime(seconds);
        state.counters["longest_gui_gap_ms"] = double(longest_gap_ms);
        state.counters["mb_at_full_view"] = full_megabytes;
        state.counters["mb_growth_after_full_view"] = resident_megabytes() - full_megabytes;
        state.counters["seconds_per_100k_lines"] = seconds / (lines_logged / 100000.0);
        if (document->blockCount() != LogWindow::max_lines ||
            document->firstBlock().text() != QString::number(lines_logged - LogWindow::max_lines))
            state.SkipWithError("the view does not hold the last 100,000 lines");
        for (QTextBlock block = document->firstBlock(); block.isValid() && block.next().isValid();
             block = block.next()) {
            if (block.next().text().toInt() != block.text().toInt() + 1) {
                state.SkipWithError("the view's lines are out of order");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * lines_logged);
}
BENCHMARK(BM_LogFloodFromWorker)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    register_meta_types();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
