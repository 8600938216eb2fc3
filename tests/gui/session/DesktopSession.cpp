// A user's session with the whole desktop program on a real X display, one
// test function per step, each ending with a screenshot. The program starts
// as `tavrion-qt adder4.ctc adder4.tv` does, from copies of the examples in
// the work folder; scripts/e2e runs the steps up to the save and quit, then
// starts this program again for the steps after the restart.
//
// Environment: TAVRION_E2E_WORK is the work folder with the copies,
// TAVRION_E2E_SHOTS the folder the screenshots go to (one per step, named
// after it), TAVRION_E2E_STAND_INS the folder of the stand-in assembler and
// programmer.

#include "Support/CanvasInput.h"
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/ProgramProbe.h"
#include "Support/QtMessageGate.h"
#include "Support/ScreenGrab.h"
#include "Support/TableInput.h"
#include "Support/ViewInput.h"

#include "Circuit/NetSide.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "TestSequence/TestVectorHeader.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "common/MetaTypes.h"
#include "document/TimeKeeper.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/RenameTextItem.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"
#include "tools/ComponentBrowser.h"
#include "tools/JedecFlashWindow.h"
#include "tools/LogicEditor.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"
#include "tools/PldInspectionWindow.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using program_probe::child;
using program_probe::document;
using program_probe::window;

QString work(const QString& name)
{
    return QDir(qEnvironmentVariable("TAVRION_E2E_WORK")).filePath(name);
}

GuiApp& app()
{
    return *GuiApp::instance();
}

GuiCircuit& canvas()
{
    return *app().get_gui_circuit();
}

// The screenshot of a step: the whole screen, with more than a handful of
// colours, and different from the step before where the step changed what
// is shown.
QImage previous_screen;

// Floating tool windows go beside the main window, then below it, then over
// its right edge, the newest first (those of the step at hand), so that the
// screenshot shows them whole.
void arrange_floating_windows()
{
    const QRect main = window().frameGeometry();
    // A layout may have widened the main window: the column beside it only
    // where it leaves room.
    QPoint next = main.right() < 1500 ? QPoint(main.right() + 10, 0) : QPoint(0, main.bottom() + 10);
    int over_main = 0;
    QList<QDockWidget*> docks = window().findChildren<QDockWidget*>();
    std::reverse(docks.begin(), docks.end());
    for (QDockWidget* dock : docks) {
        if (!dock->isFloating() || !dock->isVisible())
            continue;
        if (next.y() < main.bottom() && next.y() + std::min(dock->height(), 360) > 1070)
            next = QPoint(0, main.bottom() + 10);
        const bool beside = next.y() < main.bottom();
        QSize size = dock->size().boundedTo(beside ? QSize(1910 - next.x(), 360) : QSize(620, 1070 - next.y()));
        QRect place(next, size);
        if (!beside && place.right() > 1910) {
            size = dock->size().boundedTo(QSize(620, 360));
            place = QRect(QPoint(1910 - size.width(), over_main), size);
            over_main += size.height() + 10;
        } else {
            next += beside ? QPoint(0, size.height() + 10) : QPoint(size.width() + 10, 0);
        }
        dock->setGeometry(place);
    }
}

void shot(const QString& step, bool changes_view = true)
{
    arrange_floating_windows();
    const QString path = QDir(qEnvironmentVariable("TAVRION_E2E_SHOTS")).filePath(step + QStringLiteral(".png"));
    // What the step did is painted before the grab.
    QCoreApplication::processEvents();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    const QString grabbed = ScreenGrab::grab(path);
    QVERIFY2(grabbed.isEmpty(), qPrintable(grabbed));
    QImage image;
    int colours = 0;
    const QString blank = ScreenGrab::check_not_blank(path, image, colours);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
    if (changes_view && !previous_screen.isNull())
        QVERIFY2(image != previous_screen, qPrintable(step + QStringLiteral(": the screen did not change")));
    previous_screen = image;
    std::printf("%s: %d colours\n", qPrintable(path), colours);
}

void run_verification()
{
    QSignalSpy finished(app().get_simulation_control(), &SimulationControl::simulation_finished);
    child("actionRun_Verification")->trigger();
    QVERIFY(finished.wait(120000));
}

int issue_count()
{
    return document().get_issue_list()->count();
}

TestSequenceEditor& editor()
{
    return *app().get_test_sequence_editor();
}

QTableView& vector_view()
{
    return *editor().findChild<QTableView*>(QStringLiteral("vector_view"));
}

// The grid's column of an output, as the header names it.
int output_column(const QString& name)
{
    QAbstractItemModel& model = *vector_view().model();
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString().trimmed() == name)
            return column;
    qFatal("no column %s", qPrintable(name));
}

// Opens a file through the menu action and its file dialog, as a user does;
// a box that the opening shows is answered with `button`.
void open_through(const char* action, const QString& path, DialogAnswerer& answers, const QString& button = {})
{
    answers.type_path(path);
    if (!button.isEmpty())
        answers.press(button);
    child(action)->trigger();
}

// The sequencer example with its vectors, opened through the File menu.
void open_counter_decoder()
{
    {
        DialogAnswerer answers;
        open_through("actionOpen_Circuit", work("counter_decoder.ctc"), answers);
    }
    DialogAnswerer answers;
    open_through("actionOpen_Input_Vectors", work("counter_decoder.tv"), answers);
}

// The palette hands a dragged part to the canvas as this drop; Qt's own
// drag loop cannot be driven by synthetic input.
void drop_from_palette(const QString& part, QPointF at)
{
    auto* palette = app().get_component_browser()->findChild<QListWidget*>(QStringLiteral("_component_list"));
    QVERIFY(palette);
    const QList<QListWidgetItem*> found = palette->findItems(part, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    const QModelIndex item = palette->model()->index(palette->row(found.front()), 0);
    std::unique_ptr<QMimeData> data(palette->model()->mimeData({item}));
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(data.get());
    drop.setScenePos(at);
    drop.setProposedAction(Qt::CopyAction);
    QCoreApplication::sendEvent(window().get_scene(), &drop);
}

QPointF centre(const QGraphicsItem& item)
{
    return item.sceneBoundingRect().center();
}

void type_into_cell(QTableView& view, const QModelIndex& index, const QString& text)
{
    view.setFocus();
    view.setCurrentIndex(index);
    QTest::keyClicks(&view, text);
    QWidget* field = QApplication::focusWidget();
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_Return);
}

// Opens the cell's editor with a double click, as a user does, and gives it.
QLineEdit* open_cell_editor(QTableView& view, const QModelIndex& index)
{
    double_click_cell(view, index);
    return qobject_cast<QLineEdit*>(view.indexWidget(index));
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString net_list_value(const char* net, const QString& port)
{
    NetListWindow& list = *app().get_net_list_window();
    list.show_net(net);
    // Every port of the net, not only its drivers.
    auto* drivers_only = list.findChild<QCheckBox*>(QStringLiteral("drivers_only"));
    if (drivers_only->isChecked())
        drivers_only->click();
    auto* ports = list.findChild<QTreeWidget*>(QStringLiteral("_port_list_widget"));
    QStringList rows;
    for (int row = 0; row < ports->topLevelItemCount(); ++row) {
        if (ports->topLevelItem(row)->text(0) == port)
            return ports->topLevelItem(row)->text(2);
        rows << ports->topLevelItem(row)->text(0);
    }
    return QStringLiteral("<no row for %1 among %2>").arg(port, rows.join(' '));
}

} // namespace

class DesktopSession : public QObject {
    Q_OBJECT

private slots:
    // Before the restart.
    void start()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(window().windowTitle().endsWith(work("adder4.ctc")));
        QVERIFY(canvas().find_node("fa0"));
        QVERIFY(editor().isVisible());
        QCOMPARE(vector_view().model()->rowCount(), document().get_test_sequence()->vector_count());
        shot("1-start", false);
    }

    void part_placed_wired_and_renamed()
    {
        canvas_input::show_around(QPointF(640, 320));
        drop_from_palette(QStringLiteral("And"), QPointF(610, 290));
        GuiNode* gate = canvas().find_node("c1");
        QVERIFY(gate);
        // Its first input onto the carry input of the adder.
        GuiPort* input = canvas().find_port("c1.a");
        GuiPort* cin = canvas().find_port("cin");
        QVERIFY(input && cin);
        canvas_input::middle_drag(centre(*input), centre(*cin));
        QCOMPARE(input->port()->get_net(NetSide::Outside), cin->port()->get_net(NetSide::Inside));

        canvas().clear_selection();
        gate->set_selected(true);
        child("actionRename")->trigger();
        RenameTextItem* rename = canvas_lookup::open_editor();
        QVERIFY(rename);
        QGraphicsView& view = canvas_input::view();
        QTest::keyClick(view.viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view.viewport(), QStringLiteral("gate"));
        QTest::keyClick(view.viewport(), Qt::Key_Return);
        QVERIFY(canvas().find_node("gate"));

        child("actionUndo")->trigger();
        QVERIFY(canvas().find_node("c1"));
        QVERIFY(!canvas().find_node("gate"));
        child("actionRedo")->trigger();
        QVERIFY(canvas().find_node("gate"));
        shot("2-part-placed-wired-and-renamed");
    }

    void mismatch_found_and_shown()
    {
        QTableView& grid = vector_view();
        const QModelIndex sum = grid.model()->index(1, output_column(QStringLiteral("s")));
        const QString right = sum.data().toString();
        type_into_cell(grid, sum, right == QStringLiteral("9") ? QStringLiteral("A") : QStringLiteral("9"));
        QVERIFY(sum.data().toString() != right);

        run_verification();
        QVERIFY(issue_count() > 0);
        SimulationControl& panel = *app().get_simulation_control();
        auto* count = panel.findChild<QLabel*>(QStringLiteral("_issues_found_label"));
        QCOMPARE(count->text().toInt(), issue_count());
        const QColor shown = count->palette().color(count->foregroundRole());
        QVERIFY2(shown.red() > 150 && shown.green() < 100, qPrintable(shown.name()));

        panel.findChild<QPushButton*>(QStringLiteral("open_issues_list"))->click();
        IssueListWindow& list = *app().get_issue_list_window();
        QTRY_VERIFY(list.isVisible());
        auto* rows = list.findChild<QTableView*>(QStringLiteral("table_view"));
        const QModelIndex first = rows->model()->index(0, 0);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualRect(first).center());
        const VerificationIssue& issue = document().get_issue_list()->issue(0);
        const TimeKeeper& keeper = document().get_time_keeper();
        QCOMPARE(keeper.get_current_time(), issue.time);
        QVERIFY(window().highlight_item());
        const QColor cell = sum.data(Qt::BackgroundRole).value<QColor>();
        QVERIFY2(cell.red() > 200 && cell.green() < 100, qPrintable(cell.name()));
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        const TimeWindow shown_times = analyzer.view_window();
        QVERIFY(shown_times.start <= keeper.get_current_time() && keeper.get_current_time() <= shown_times.end);
        shot("3-mismatch-found-and-shown");
    }

    void analyzer_net_list_and_canvas_agree()
    {
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        if (!analyzer.isVisible())
            child("actionSignals")->trigger();
        editor().findChild<QPushButton*>(QStringLiteral("add_to_tse_button"))->click();
        QVERIFY(analyzer.row_count() > 2);
        analyzer.findChild<QPushButton*>(QStringLiteral("_zoom_fit_button"))->click();
        analyzer.findChild<QPushButton*>(QStringLiteral("_zoom_in_button"))->click();

        SignalAnalyzerVerticalCursor& cursor = *analyzer.cursor('T');
        QGraphicsView& view = *analyzer.view();
        const QPointF grip = cursor.scenePos() + QPointF(5, 60);
        const double to_x = analyzer.axis().time_to_x(analyzer.view_window().start + analyzer.view_width() * 3 / 4);
        send_view_mouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            send_view_mouse(view, QEvent::MouseMove, QPointF(grip.x() + (to_x - grip.x()) * step / 10, grip.y()),
                            Qt::NoButton, Qt::LeftButton);
        send_view_mouse(view, QEvent::MouseButtonRelease, QPointF(to_x, grip.y()), Qt::LeftButton, Qt::NoButton);

        const int now = document().get_time_keeper().get_current_time();
        QCOMPARE(cursor.time(), now);
        Port* sum = document().get_root_circuit()->find_port_by_path("s");
        child("actionNets")->trigger();
        QCOMPARE(net_list_value("bus_s", QStringLiteral("s")).toUpper(),
                 QString::fromStdString(sum->get_value(now).to_hex_string()).toUpper());
        shot("4-analyzer-net-list-and-canvas-agree");
    }

    void saved_before_quitting()
    {
        child("actionSave_Test_Sequence")->trigger();
        child("actionSave_Circuit")->trigger();
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
        shot("5-saved-before-quitting", false);
    }

    // After the restart.
    void work_back_after_restart()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(canvas().find_node("gate"));
        // The traces added before the quit, from what the circuit stored.
        const std::vector<std::string> traces = app().get_signal_analyzer()->signal_names();
        QVERIFY(std::find(traces.begin(), traces.end(), "s") != traces.end());
        QVERIFY(std::find(traces.begin(), traces.end(), "cout") != traces.end());
        shot("5-work-back-after-restart", false);
    }

    void computer_runs_live()
    {
        {
            DialogAnswerer answers;
            open_through("actionOpen_Circuit", work("computer6502/computer6502.ctc"), answers);
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", work("computer6502/computer6502.tv"), answers);
        }
        QVERIFY(canvas().find_node("cpu"));
        auto* live = editor().findChild<QCheckBox*>(QStringLiteral("live_checkbox"));
        if (!live->isChecked())
            live->click();
        run_verification();
        QCOMPARE(issue_count(), 0);

        // The memory as it is at the end of the run.
        TimeKeeper& keeper = document().get_time_keeper();
        keeper.set_current_time(keeper.get_end_time());
        Component* ram = document().get_root_circuit()->find_component("ram");
        QVERIFY(ram);
        MemoryViewer* viewer = app().open_memory_viewer(*ram, true);
        auto* cells = viewer->findChild<QTableView*>(QStringLiteral("_memory_view"));
        const QModelIndex count = cells->model()->index(0x20, 1);
        cells->scrollTo(count, QAbstractItemView::PositionAtTop);
        QCOMPARE(cells->model()->index(0x20, 0).data().toString().toUpper(), QStringLiteral("0200"));
        QCOMPARE(count.data().toString().toUpper(), QStringLiteral("05"));

        child("actionNets")->trigger();
        keeper.set_current_time(23500);
        QCOMPARE(net_list_value("dbus", QStringLiteral("ram.Din")), QStringLiteral("1"));
        keeper.set_current_time(32500);
        QCOMPARE(net_list_value("dbus", QStringLiteral("ram.Din")), QStringLiteral("2"));
        shot("6-computer-runs-live");
    }

    // Deleting a part whose ports the sequence checks takes their columns,
    // values and all; Undo gives them back as they were, and the sequence
    // saved then is the one the file held.
    void undo_gives_the_sequence_back()
    {
        const TestSequence& sequence = *document().get_test_sequence();
        const std::string before = TestSequenceFileWriter().text(sequence);
        const auto outputs = [&sequence] {
            QStringList names;
            for (const TestVectorField& output : sequence.header()->outputs())
                names << QString::fromStdString(output.text);
            return names;
        };
        const QStringList all = outputs();
        QVERIFY(all.contains(QStringLiteral("nrw")) && all.contains(QStringLiteral("nwe")));

        GuiNode* decoder = canvas().find_node("dec");
        QVERIFY(decoder);
        canvas_input::show_around(centre(*decoder));
        canvas_input::press(centre(*decoder));
        canvas_input::release(centre(*decoder));
        QTest::keyClick(canvas_input::view().viewport(), Qt::Key_Delete);
        QVERIFY(!canvas().find_node("dec"));
        QVERIFY(!outputs().contains(QStringLiteral("nrw")));
        QVERIFY(!outputs().contains(QStringLiteral("nwe")));
        QVERIFY(editor().is_modified());
        QVERIFY(editor().windowTitle().endsWith(QStringLiteral("*]")));

        QTest::keyClick(canvas_input::view().viewport(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(canvas().find_node("dec"));
        QCOMPARE(outputs(), all);
        QVERIFY(!editor().is_modified());
        // As the user sees it, before a save could take the mark away.
        QVERIFY(!editor().windowTitle().contains('*'));
        // Saved apart: a later step starts the program on the example's own file.
        const QString saved = work("computer6502/undone.tv");
        {
            DialogAnswerer answers;
            answers.type_path(saved);
            editor().findChild<QPushButton*>(QStringLiteral("save_as_button"))->click();
        }
        QCOMPARE(read_file(saved).toStdString(), before);
        shot("6b-undo-gives-the-sequence-back");
    }

    void logic_device_programmed()
    {
        {
            DialogAnswerer answers;
            open_through("actionOpen_Circuit", work("pld_address_decoder.ctc"), answers);
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", work("pld_address_decoder.tv"), answers);
        }
        GuiNode* decoder = canvas().find_node("decoder");
        QVERIFY(decoder);
        canvas_input::show_around(centre(*decoder));
        canvas_input::choose_in_context_menu(centre(*decoder), QStringLiteral("Edit Logic..."));
        LogicEditor* logic = window().findChild<LogicEditor*>();
        QTRY_VERIFY(logic && logic->isVisible());
        auto* source = logic->findChild<QPlainTextEdit*>(QStringLiteral("source_edit"));
        QString program = source->toPlainText();
        QVERIFY(program.contains(QStringLiteral("OE  = RW")));
        // The same read strobe, written another way.
        program.replace(QStringLiteral("OE  = RW"), QStringLiteral("OE  = RW * RW"));
        source->setPlainText(program);
        logic->findChild<QPushButton*>(QStringLiteral("apply_button"))->click();
        run_verification();
        QCOMPARE(issue_count(), 0);

        canvas_input::choose_in_context_menu(centre(*decoder), QStringLiteral("Inspect Internals..."));
        PldInspectionWindow* inspection = window().findChild<PldInspectionWindow*>();
        QTRY_VERIFY(inspection && inspection->isVisible());
        auto* inputs = inspection->findChild<QTableView*>(QStringLiteral("inputs_table_view"));
        QVERIFY(inputs->model()->rowCount() > 0);

        logic->findChild<QPushButton*>(QStringLiteral("flash_button"))->click();
        JedecFlashWindow& jedec = *app().get_jedec_flash_window();
        QTRY_VERIFY(jedec.isVisible());
        jedec.findChild<QLineEdit*>(QStringLiteral("directory_line_edit"))->setText(work("decoder.pld"));
        auto* output = jedec.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
        jedec.findChild<QPushButton*>(QStringLiteral("generate_jedec_button"))->click();
        QTRY_VERIFY(output->toPlainText().contains(QStringLiteral("Success: JEDEC files were generated")));
        jedec.findChild<QPushButton*>(QStringLiteral("flash_device_button"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!jedec.is_programming(), 20000);
        QVERIFY(output->toPlainText().contains(QStringLiteral("minipro")));
        shot("7-logic-device-programmed");
    }

    void bad_input_reported_and_program_usable()
    {
        const QString bad_sequence = work("broken.tv");
        {
            QFile file(bad_sequence);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("time a15 => _ram\n0 H L\n100 H\n");
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", bad_sequence, answers, QStringLiteral("OK"));
            QCOMPARE(answers.seen().size(), 2);
            QVERIFY2(answers.seen()[1].text.contains(QStringLiteral("3")), qPrintable(answers.seen()[1].text));
        }

        const QString bad_program = work("broken.pld");
        {
            QFile file(bad_program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("GAL22V10\nBROKEN\nPHI2 A15 A14 A13 RW NC NC NC NC NC NC GND\n"
                       "NC /RAM /ROM /IO /OE /WE NC NC NC NC NC VCC\nRAM = /A15 * PHIX\n");
        }
        LogicEditor* logic = window().findChild<LogicEditor*>();
        QVERIFY(logic);
        {
            DialogAnswerer answers;
            answers.type_path(bad_program);
            answers.press(QStringLiteral("OK"));
            logic->findChild<QPushButton*>(QStringLiteral("_import_button"))->click();
            logic->findChild<QPushButton*>(QStringLiteral("apply_button"))->click();
            QCOMPARE(answers.seen().size(), 2);
            QVERIFY2(answers.seen()[1].text.contains(QStringLiteral("5")), qPrintable(answers.seen()[1].text));
        }

        const QString bad_circuit = work("broken.ctc");
        {
            QFile file(bad_circuit);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Pin Input a\nUnit And g\nNet n a g.nothing\n");
        }
        {
            // The program of the device was changed above and is not saved.
            DialogAnswerer answers;
            answers.press(QStringLiteral("No"));
            open_through("actionOpen_Circuit", bad_circuit, answers, QStringLiteral("OK"));
            QCOMPARE(answers.seen().size(), 3);
            const QString text = answers.seen()[2].text;
            QVERIFY2(text.contains(QStringLiteral("broken.ctc")) && text.contains(QStringLiteral("3")), qPrintable(text));
        }
        // Still usable: the example opens and verifies. The failed open left
        // the changed program as it was, so the question comes again.
        {
            DialogAnswerer answers;
            answers.press(QStringLiteral("No"));
            open_through("actionOpen_Circuit", work("pld_address_decoder.ctc"), answers);
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", work("pld_address_decoder.tv"), answers);
        }
        run_verification();
        QCOMPARE(issue_count(), 0);
        shot("8-bad-input-reported-and-program-usable");
    }

    // A time typed out of order in the grid is shown red, and Save refuses
    // it: the box names the row and both times, and the file stays as it
    // was. Put right, the sequence saves.
    void out_of_order_time_refused_at_save()
    {
        open_counter_decoder();
        if (editor().isHidden())
            child("actionEdit_Test_Sequence")->trigger();
        const QString file = work("counter_decoder.tv");
        const QByteArray saved = read_file(file);
        QTableView& grid = vector_view();
        const QModelIndex time = grid.model()->index(2, 0);
        const QString right = time.data().toString();
        // Return opens the cell's editor; the typed text replaces the cell's.
        const auto retype = [&grid, &time](const QString& text) {
            grid.setFocus();
            grid.setCurrentIndex(time);
            QTest::keyClick(&grid, Qt::Key_Return);
            // An editor closed before may still wait to be deleted.
            QLineEdit* field = nullptr;
            for (QLineEdit* open : grid.findChildren<QLineEdit*>())
                if (open->isVisible())
                    field = open;
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        retype(QStringLiteral("50"));
        QCOMPARE(time.data().toString(), QStringLiteral("50 ns"));
        QCOMPARE(grid.model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
        {
            DialogAnswerer answers;
            answers.act([](QWidget& box) {
                shot("8a-out-of-order-time-refused-at-save");
                box.findChild<QAbstractButton*>()->click();
            });
            editor().findChild<QPushButton*>(QStringLiteral("save_button"))->click();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QStringLiteral("Save Error"));
            QVERIFY2(answers.seen()[0].text.startsWith(
                         QStringLiteral("Row 2: its time, 50 ns, is not after 200 ns, the time of row 1.")),
                     qPrintable(answers.seen()[0].text));
        }
        QCOMPARE(read_file(file), saved);
        QVERIFY(editor().is_modified());

        retype(right);
        QCOMPARE(time.data().toString(), right);
        editor().findChild<QPushButton*>(QStringLiteral("save_button"))->click();
        QVERIFY(!editor().is_modified());
        QCOMPARE(TestSequence(file.toStdString()).vector(2).time(), 1200);
    }

    // A damaged circuit and a damaged sequence opened over a good document
    // change nothing: the drawing, the unsaved edit with its undo step and
    // the sequence stay, and the next verification runs as before.
    void damaged_file_changes_nothing()
    {
        {
            DialogAnswerer answers;
            open_through("actionOpen_Circuit", work("pld_address_decoder.ctc"), answers);
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", work("pld_address_decoder.tv"), answers);
        }
        const std::size_t parts = canvas().nodes().size();
        canvas_input::show_around(QPointF(640, 320));
        drop_from_palette(QStringLiteral("Or"), QPointF(620, 300));
        QCOMPARE(canvas().nodes().size(), parts + 1);
        LaidOutCircuit* root = document().get_root_circuit();
        TestSequence* sequence = document().get_test_sequence();
        const int rows = vector_view().model()->rowCount();
        const QString title = window().windowTitle();
        QVERIFY(title.endsWith(QStringLiteral(" *")));

        const QString damaged_circuit = work("damaged.ctc");
        {
            QFile file(damaged_circuit);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Pin Input a\nPin Output y\nUnit And g\nNet n a g.a g.b\nNet m g.out y g.nothing\n");
        }
        {
            DialogAnswerer answers;
            answers.press(QStringLiteral("No"));
            answers.type_path(damaged_circuit);
            // The box, over the document it leaves as it was.
            answers.act([](QWidget& box) {
                shot("8-damaged-file-changes-nothing");
                for (QPushButton* button : box.findChildren<QPushButton*>())
                    if (button->text().remove('&') == QStringLiteral("OK"))
                        button->click();
            });
            child("actionOpen_Circuit")->trigger();
            QCOMPARE(answers.seen().size(), 3);
            QCOMPARE(answers.seen()[2].title, QStringLiteral("Load Error"));
            const QString text = answers.seen()[2].text;
            QVERIFY2(text.contains(QStringLiteral("damaged.ctc:5")), qPrintable(text));
        }
        const QString damaged_sequence = work("damaged.tv");
        {
            QFile file(damaged_sequence);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("time a15 => _ram\n0 H L\n100 p L\n");
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", damaged_sequence, answers, QStringLiteral("OK"));
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen()[1].title, QStringLiteral("Load Error"));
        }

        QCOMPARE(document().get_root_circuit(), root);
        QCOMPARE(canvas().nodes().size(), parts + 1);
        QCOMPARE(window().windowTitle(), title);
        QCOMPARE(document().get_test_sequence(), sequence);
        QCOMPARE(vector_view().model()->rowCount(), rows);
        child("actionUndo")->trigger();
        QCOMPARE(canvas().nodes().size(), parts);
        run_verification();
        QCOMPARE(issue_count(), 0);
    }

    // A verification stopped before the sequence's end compares only what it
    // simulated: no mismatch is made up past 1 us, and the panel says how
    // many vectors it left, never in a pass's green.
    void manual_stop_leaves_vectors_unchecked()
    {
        open_counter_decoder();
        SimulationControl& panel = *app().get_simulation_control();
        panel.show();
        panel.raise();
        panel.findChild<QRadioButton*>(QStringLiteral("_manual_radio_button"))->click();
        auto* stop_time = panel.findChild<QLineEdit*>(QStringLiteral("_manual_stop_time_line_edit"));
        stop_time->setFocus();
        stop_time->selectAll();
        QTest::keyClicks(stop_time, QStringLiteral("1 us"));
        QTest::keyClick(stop_time, Qt::Key_Return);
        QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
        panel.findChild<QPushButton*>(QStringLiteral("verify_button"))->click();
        QVERIFY(finished.wait(120000));

        QCOMPARE(issue_count(), 0);
        auto* unchecked = panel.findChild<QLabel*>(QStringLiteral("end_line_label"));
        QVERIFY(unchecked->isVisible());
        QCOMPARE(unchecked->text(), QStringLiteral("Stopped at 1 us: 12 vectors not checked"));
        auto* count = panel.findChild<QLabel*>(QStringLiteral("_issues_found_label"));
        const QColor shown = count->palette().color(count->foregroundRole());
        QVERIFY2(shown != QColor(Qt::green) && shown.red() > 150, qPrintable(shown.name()));
        // Only the two vectors that check before 1 us are green.
        const int column = output_column(QStringLiteral("count"));
        QVERIFY(vector_view().model()->index(1, column).data(Qt::BackgroundRole).isValid());
        QVERIFY(!vector_view().model()->index(2, column).data(Qt::BackgroundRole).isValid());
        shot("8c-manual-stop-leaves-vectors-unchecked");
        // The choice is kept across a restart: the sequence's end again.
        panel.findChild<QRadioButton*>(QStringLiteral("_test_sequence_radio_button"))->click();
    }

    // A typed time or delta time beyond what a run reaches, or no time at
    // all, is refused: its box comes once, closed with Return as a user
    // closes it, and the program goes on with the text still in the cell's
    // editor and the sequence as it was. Escape gives the cell back. The
    // same in a new sequence.
    void refused_cell_text_kept_in_its_editor()
    {
        open_counter_decoder();
        if (editor().isHidden())
            child("actionEdit_Test_Sequence")->trigger();
        const auto refuse = [](int row, int column, const QString& text, const QString& title, const char* step) {
            QTableView& grid = vector_view();
            const QModelIndex cell = grid.model()->index(row, column);
            const QString before = cell.data().toString();
            QLineEdit* field = open_cell_editor(grid, cell);
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            DialogAnswerer answers;
            answers.act([step](QWidget& box) {
                if (step)
                    shot(step);
                QTest::keyClick(&box, Qt::Key_Return);
            });
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_COMPARE(answers.seen().size(), 1);
            QTest::qWait(100);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, title);
            QCOMPARE(cell.data().toString(), before);
            QCOMPARE(grid.indexWidget(cell), field);
            QCOMPARE(field->text(), text);
            QTest::keyClick(field, Qt::Key_Escape);
            QTRY_VERIFY(!grid.indexWidget(cell));
            QCOMPARE(cell.data().toString(), before);
        };
        const int delta = output_column(QStringLiteral("+\u0394T"));
        refuse(2, 0, QStringLiteral("3 s"), QStringLiteral("Time Out of Range"),
               "8e-refused-cell-text-kept-in-its-editor");
        refuse(2, delta, QStringLiteral("3 s"), QStringLiteral("Time Out of Range"), nullptr);
        refuse(2, delta, QStringLiteral("99999999999"), QStringLiteral("Time Out of Range"), nullptr);
        refuse(2, delta, QStringLiteral("abc"), QStringLiteral("Invalid Time"), nullptr);
        QVERIFY(!editor().is_modified());
        child("actionNew_Test_Sequence")->trigger();
        refuse(0, output_column(QStringLiteral("+\u0394T")), QStringLiteral("3 s"), QStringLiteral("Time Out of Range"),
               nullptr);
        QVERIFY(!editor().is_modified());
    }

    // An expected value still being typed into when the panel's Verify is
    // clicked goes into the sequence first: the verification checks it, and
    // no box says that a run is going on.
    void open_cell_committed_before_a_run()
    {
        open_counter_decoder();
        if (editor().isHidden())
            child("actionEdit_Test_Sequence")->trigger();
        QTableView& grid = vector_view();
        // Row 3 expects the count 2, LLHL, at 2.3 us.
        const QModelIndex cell = grid.model()->index(3, output_column(QStringLiteral("count")));
        QLineEdit* field = open_cell_editor(grid, cell);
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("LHLH"));
        SimulationControl& panel = *app().get_simulation_control();
        panel.show();
        panel.raise();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
        {
            DialogAnswerer answers;
            auto* verify = panel.findChild<QPushButton*>(QStringLiteral("verify_button"));
            QTest::mouseClick(verify, Qt::LeftButton);
            QVERIFY(finished.wait(120000));
            QCOMPARE(answers.seen().size(), 0);
        }
        QCOMPARE(cell.data().toString(), QStringLiteral("LHLH"));
        QVERIFY(!grid.indexWidget(cell));
        QCOMPARE(issue_count(), 1);
        QCOMPARE(document().get_issue_list()->issue(0).time, 2300);
        QCOMPARE(QString::fromStdString(document().get_issue_list()->issue(0).port_name), QStringLiteral("count"));
        shot("8f-open-cell-committed-before-a-run");
        // The file again, the edit not saved.
        DialogAnswerer answers;
        answers.press(QStringLiteral("No"));
        editor().findChild<QPushButton*>(QStringLiteral("reload_button"))->click();
        QVERIFY(!editor().is_modified());
        QCOMPARE(grid.model()->index(3, output_column(QStringLiteral("count"))).data().toString(),
                 QStringLiteral("LLHL"));
    }

    // An edit of the circuit makes the run's results stale: every view of
    // it shows none at once. Undo takes the edit back.
    void results_cleared_by_an_edit()
    {
        editor().findChild<QPushButton*>(QStringLiteral("add_to_tse_button"))->click();
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        QVERIFY(analyzer.isVisible());
        run_verification();
        QCOMPARE(issue_count(), 0);
        const TimeKeeper& keeper = document().get_time_keeper();
        QVERIFY(keeper.get_end_time() > 20000);
        const int column = output_column(QStringLiteral("count"));
        const QModelIndex last = vector_view().model()->index(vector_view().model()->rowCount() - 1, column);
        QVERIFY(last.data(Qt::BackgroundRole).isValid());
        // The count at the last check: A.
        const Port* count = document().get_root_circuit()->find_port_by_path("count");
        QVERIFY(count);
        QCOMPARE(QString::fromStdString(count->get_value(21300).to_string()), QStringLiteral("HLHL"));

        canvas_input::show_around(QPointF(200, 80));
        drop_from_palette(QStringLiteral("Inv"), QPointF(200, 80));
        QVERIFY(document().can_undo());
        SimulationControl& panel = *app().get_simulation_control();
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("_issues_found_label"))->text(), QStringLiteral("None"));
        QVERIFY(!panel.findChild<QLabel*>(QStringLiteral("end_line_label"))->isVisible());
        QCOMPARE(keeper.get_end_time(), 0);
        QVERIFY(!last.data(Qt::BackgroundRole).isValid());
        count = document().get_root_circuit()->find_port_by_path("count");
        QCOMPARE(QString::fromStdString(count->get_value(21300).to_string()), QStringLiteral("uuuu"));
        shot("8d-results-cleared-by-an-edit");
        child("actionUndo")->trigger();
        // The edit is gone; the traces added to look at the run are the
        // circuit's unsaved work until Save keeps them with it.
        QVERIFY(window().windowTitle().endsWith(" *"));
        child("actionSave_Circuit")->trigger();
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
    }

    // A verification whose worker fails half-way: a thousand inverters
    // without delay, reached at 11 ns, are more steps at one time than the
    // simulator takes. The panel says where the run failed and what it left
    // unchecked, and nothing looks like a pass: not the count or its colour,
    // not the grid, the issue list or the status line.
    void failed_run_shows_no_pass()
    {
        QByteArray chain = "Pin Input a\nPin Output y\nUnit Inv late(delay=11)\nNet na a late.in\n";
        QByteArray previous = "late";
        for (int i = 1; i <= 1000; ++i) {
            const QByteArray name = "i" + QByteArray::number(i);
            chain += "Unit Inv " + name + "(delay=0)\nNet n" + name + " " + previous + ".out " + name + ".in\n";
            previous = name;
        }
        chain += "Net ny " + previous + ".out y\n";
        const QString circuit = work("zero_delay_chain.ctc");
        const QString sequence = work("zero_delay_chain.tv");
        for (const auto& [path, text] : {std::pair{circuit, chain},
                                         std::pair{sequence, QByteArray("time a ==(dT)=> y\n0 L 5 H\n20 H 5 L\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(text), text.size());
        }
        {
            DialogAnswerer answers;
            if (!document().get_unsaved_file_circuits().empty())
                answers.press(QStringLiteral("No"));
            if (editor().is_modified())
                answers.press(QStringLiteral("No"));
            open_through("actionOpen_Circuit", circuit, answers, QStringLiteral("OK"));
            QCOMPARE(answers.seen().last().title, QStringLiteral("Layout not found"));
        }
        {
            DialogAnswerer answers;
            open_through("actionOpen_Input_Vectors", sequence, answers);
        }
        SimulationControl& panel = *app().get_simulation_control();
        panel.show();
        panel.raise();
        panel.findChild<QRadioButton*>(QStringLiteral("_test_sequence_radio_button"))->click();
        {
            DialogAnswerer answers;
            answers.press(QStringLiteral("OK"));
            run_verification();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QStringLiteral("Simulation error"));
            QVERIFY2(answers.seen()[0].text.startsWith(QStringLiteral("1000 iterations in same time-event loop")),
                     qPrintable(answers.seen()[0].text));
        }

        auto* line = panel.findChild<QLabel*>(QStringLiteral("end_line_label"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Failed at 11 ns: 2 vectors not checked"));
        // The values stand up to the last time the run finished.
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("time_label"))->text(), QStringLiteral("10 ns"));
        QCOMPARE(issue_count(), 0);
        QCOMPARE(app().get_issue_list_window()->findChild<QTableView*>(QStringLiteral("table_view"))->model()->rowCount(),
                 0);
        for (const char* name : {"_issues_found_label", "_issues_found_text"}) {
            auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
            const QColor shown = label->palette().color(label->foregroundRole());
            QVERIFY2(shown != QColor(Qt::green) && shown != QColor(QStringLiteral("green")) && shown.red() > 150,
                     qPrintable(QStringLiteral("%1: %2").arg(name, shown.name())));
        }
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("_issues_found_label"))->text(), QStringLiteral("0"));
        // The vector checking at 5 ns was simulated, never compared.
        const int column = output_column(QStringLiteral("y"));
        for (int row = 0; row < vector_view().model()->rowCount(); ++row)
            QVERIFY2(!vector_view().model()->index(row, column).data(Qt::BackgroundRole).isValid(),
                     qPrintable(QStringLiteral("row %1 is coloured").arg(row)));
        shot("8g-failed-run-shows-no-pass");
    }
};

// The program as its command line starts it, the steps run once its event
// loop runs, then Quit as a user chooses it.
int main(int argc, char** argv)
{
    qt_message_gate::install();
    qputenv("TAVRION_HOME", qgetenv("TAVRION_E2E_STAND_INS"));
    std::string circuit = work(QStringLiteral("adder4.ctc")).toStdString();
    std::string sequence = work(QStringLiteral("adder4.tv")).toStdString();
    std::vector<char*> arguments{argv[0], circuit.data(), sequence.data(), nullptr};
    int count = 3;
    int failed = 0;
    int code = 0;
    {
        GuiApp program(count, arguments.data());
        program.setAttribute(Qt::AA_Use96Dpi, true);
        window().resize(1180, 680);
        window().move(0, 0);
        DesktopSession session;
        QTimer::singleShot(0, [&] {
            failed = qt_message_gate::exec(session, argc, argv);
            // A failed step may leave work unsaved, and nobody to answer for it.
            if (failed == 0)
                child("actionQuit")->trigger();
            if (window().isVisible()) {
                std::fprintf(stderr, "The program did not quit\n");
                QCoreApplication::exit(failed != 0 ? failed : 1);
            }
        });
        code = program.run();
    }
    return qt_message_gate::finish(failed != 0 ? failed : code);
}

#include "DesktopSession.moc"
