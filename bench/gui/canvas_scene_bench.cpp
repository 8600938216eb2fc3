// The canvas with many notes: one move of a rubber band over 20,000 notes,
// which reselects half of them, and one full repaint of a view that shows
// 1,000 notes. The first also reports the process's resident memory with the
// 20,000 notes. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; any dialog fails the run.

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "common/ModalDialogs.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"

#include "ResidentMemory.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QWindow>

namespace {


// Notes on a grid, columns by rows, `spacing` apart, starting at the origin.
void add_notes(int columns, int rows, QPointF spacing)
{
    GuiCircuit& canvas = *GuiApp::instance()->get_gui_circuit();
    UndoScope scope(canvas.document(), "Add circuit comment");
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            canvas.add_comment(QPointF(column * spacing.x(), row * spacing.y()));
    }
}

void clear_document()
{
    CoreModel& document = *GuiApp::instance()->get_core_model();
    document.drop_circuit();
    document.new_circuit();
}

QGraphicsView& canvas_view()
{
    return *GuiApp::instance()->get_main_window()->get_scene()->get_view();
}

void send_mouse(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons held)
{
    QGraphicsView& view = canvas_view();
    const QPoint point = view.mapFromScene(scene_point);
    QMouseEvent event(type, point, view.viewport()->mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

void BM_RubberBandMoveOver20000Notes(benchmark::State& state)
{
    add_notes(200, 100, QPointF(40, 40));
    state.counters["resident_MB"] = resident_megabytes();
    // From the top left the band covers the left half of the notes, then all
    // of them, by turns: every move selects or deselects 10,000 notes.
    const QPointF corner(-20, -20);
    send_mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        send_mouse(QEvent::MouseMove, wide ? QPointF(8000, 4000) : QPointF(4000, 4000), Qt::NoButton, Qt::LeftButton);
    }
    std::size_t selected = 0;
    for (GuiComment* note : GuiApp::instance()->get_gui_circuit()->free_comments())
        selected += note->is_selected();
    send_mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    if (dialog_seen || selected != (wide ? 20000u : 10000u))
        state.SkipWithError("a dialog came, or the band selected the wrong notes");
    clear_document();
}

void BM_RepaintOf1000VisibleNotes(benchmark::State& state)
{
    MainWindow& window = *GuiApp::instance()->get_main_window();
    window.resize(1600, 1000);
    window.show();
    // Only an exposed window paints.
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Inside the scene's least extent, which the view scrolls over.
    add_notes(40, 25, QPointF(95, 75));
    QGraphicsView& view = canvas_view();
    view.fitInView(QRectF(-20, -20, 40 * 95 + 40, 25 * 75 + 40), Qt::KeepAspectRatio);
    QCoreApplication::processEvents();
    const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
    int visible = 0;
    for (GuiComment* note : GuiApp::instance()->get_gui_circuit()->free_comments())
        visible += shown.contains(note->sceneBoundingRect());
    state.counters["visible_notes"] = visible;
    for (auto _ : state)
        view.viewport()->repaint();
    if (dialog_seen || !window.windowHandle()->isExposed())
        state.SkipWithError("a dialog came, or the window was never shown");
    clear_document();
    window.hide();
}

BENCHMARK(BM_RubberBandMoveOver20000Notes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOf1000VisibleNotes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}
