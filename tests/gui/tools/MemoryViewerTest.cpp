/*
 * Checks the floating windows that show a memory's cells inside the whole application. A test
 * opens a circuit through ShownCircuit, asks GuiApp for a viewer on one part, moves the displayed
 * time and reads the cells through the viewer's model. The application, its main window and the
 * viewers in it outlast a single test, so cleanup closes the viewers and sets the times back to
 * zero. Viewers are destroyed by deferred-delete events, which the tests send themselves before
 * they check that a viewer is gone.
 */
#include "Support/CanvasLookup.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/Component.h"
#include "Components/Memories/GenericMemory.h"
#include "Kernel/EventSimulator.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/MemoryViewModel.h"
#include "tools/MemoryViewer.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using canvas_lookup::node;
using canvas_lookup::rename_to;

namespace {

const QByteArray memories = "Unit HM62256B ram\n"
                            "Unit 27C64 rom\n"
                            "Unit IDT7132LA dual\n";

GuiApp& app()
{
    return *GuiApp::instance();
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

MemoryViewer& open_viewer(const char* name, bool read_only = false)
{
    // Needs a part of that name on the canvas, since the results of the lookups are dereferenced
    // unchecked.
    return *app().open_memory_viewer(*node(name).get_component(), read_only);
}

QString cell(const MemoryViewer& viewer, int address)
{
    const MemoryViewModel& model = *viewer.model();
    // Column 0 holds the address, so address 0x200, which is 512, is row 32, column 1.
    return model.data(model.index(address / 16, address % 16 + 1), Qt::DisplayRole).toString();
}

bool type_into(MemoryViewer& viewer, int address, const QString& text)
{
    MemoryViewModel& model = *viewer.model();
    return model.setData(model.index(address / 16, address % 16 + 1), text, Qt::EditRole);
}

QTableView& table(const MemoryViewer& viewer)
{
    // The table is found by its object name; a different name in the viewer would give a null
    // pointer here.
    return *viewer.findChild<QTableView*>("_memory_view");
}

} // namespace

class MemoryViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Also after a failed check: the next test counts viewers.
    void cleanup()
    {
        for (MemoryViewer* viewer : app().get_main_window()->findChildren<MemoryViewer*>())
            viewer->close();
        // Closed viewers are destroyed only when their deferred-delete events are handled. Sending
        // these by hand removes the viewers before the next test starts counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keeper().set_current_time(0);
        keeper().set_end_time(0);
    }

    // The cells and headers are the model's, checked in MemoryViewModelTest.
    void a_viewer_floats_over_the_cells_of_its_memory_data()
    {
        QTest::addColumn<QString>("memory");
        QTest::addColumn<int>("rows");
        QTest::newRow("static RAM") << "ram" << 2048;
        QTest::newRow("EPROM") << "rom" << 512;
        QTest::newRow("dual-port RAM") << "dual" << 128;
    }

    void a_viewer_floats_over_the_cells_of_its_memory()
    {
        QFETCH(QString, memory);
        QFETCH(int, rows);
        ShownCircuit shown;
        shown.open(memories);
        // The text from qPrintable lives only to the end of this statement, so the name must be
        // used up within the call.
        MemoryViewer& viewer = open_viewer(qPrintable(memory));
        QCOMPARE(viewer.component_path(), memory.toStdString());
        QCOMPARE(table(viewer).model(), viewer.model());
        QCOMPARE(viewer.model()->rowCount(), rows);
        QVERIFY(viewer.isFloating() && viewer.isVisible());
        QCOMPARE(cell(viewer, 0x12), QString("UU"));
    }

    void a_typed_cell_holds_from_the_displayed_time_on_in_a_ram_and_always_in_a_rom()
    {
        ShownCircuit shown;
        shown.open(memories);
        // Gives the time keeper a range that holds the times 1499 to 2000 used below, without
        // running a simulation.
        app().get_main_window()->set_time_range(5000);
        MemoryViewer& ram = open_viewer("ram");
        MemoryViewer& rom = open_viewer("rom");
        QAbstractItemModelTester tester(ram.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        keeper().set_current_time(1500);
        // Times are counted in nanoseconds and the title picks the unit: 1500 shows as 1.5 us,
        // 1499 as 1.499 us, and 10 in a later test as 10 ns.
        QCOMPARE(ram.windowTitle(), QString("Memory Viewer  [ram (HM62256B)    T=1.5 us]"));

        // Both cells are typed at time 1500. The RAM keeps the value from that time on, so it
        // still shows at 2000.
        QVERIFY(type_into(ram, 0x200, "a5"));
        QVERIFY(type_into(rom, 0x200, "a5"));
        QCOMPARE(cell(ram, 0x200), QString("A5"));
        keeper().set_current_time(2000);
        QCOMPARE(cell(ram, 0x200), QString("A5"));
        // One nanosecond before the typing the RAM cell is still undefined, while the ROM, whose
        // cells have no history, shows A5 at this time too.
        keeper().set_current_time(1499);
        QCOMPARE(cell(ram, 0x200), QString("UU"));
        QCOMPARE(cell(rom, 0x200), QString("A5"));
        QCOMPARE(rom.windowTitle(), QString("Memory Viewer  [rom (27C64)    T=1.499 us]"));
    }

    void a_read_only_viewer_opens_no_editor()
    {
        ShownCircuit shown;
        shown.open(memories);
        MemoryViewer& viewer = open_viewer("ram", true);
        QTableView& view = table(viewer);
        // The view needs its final layout before a cell's place can be asked for and clicked.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Column 1 is the first memory cell; column 0 is the address and never opens an editor.
        const QRect place = view.visualRect(viewer.model()->index(0, 1));
        // Tries both ways of starting an edit, a double click and a typed key. An editor would
        // show up as a QLineEdit below the view.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, place.center());
        QTest::keyClick(view.viewport(), Qt::Key_A);
        QVERIFY(!view.findChild<QLineEdit*>());

        // The same double click at the same place must now open an editor, which proves that the
        // first one did hit a cell.
        viewer.set_read_only(false);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, place.center());
        QVERIFY(view.findChild<QLineEdit*>());
    }

    void the_viewer_finds_its_memory_again_after_undo_redo_and_a_rename()
    {
        ShownCircuit shown;
        shown.open(memories);
        app().get_main_window()->set_time_range(5000);
        // The QPointer becomes null when the viewer is destroyed, which the end of this test
        // checks. The table below is a plain reference and must not be used after that.
        QPointer<MemoryViewer> viewer = &open_viewer("ram");
        QTableView& view = table(*viewer);

        // Typed cells are no edit of the document: an undo brings back the
        // part as the snapshot before the edit holds it, a new object.
        QVERIFY(type_into(*viewer, 3, "3c"));
        // This comment is the edit that the undo takes back; it is made on another part, yet the
        // RAM is replaced as well.
        node("rom").add_comment("<Comment>\n");
        ShownCircuit::document().undo();
        keeper().set_current_time(5);
        QVERIFY(view.isEnabled());
        QCOMPARE(cell(*viewer, 3), QString("UU"));
        // The repaint draws at once, so a view still holding the replaced memory would use it here
        // and not at some later time.
        view.viewport()->repaint();

        rename_to(node("ram"), "work");
        // A rename carries the viewer along: its path changes with the part's name.
        QCOMPARE(viewer->component_path(), std::string("work"));
        // The rename cleared the results: as after another run.
        app().get_main_window()->set_time_range(5000);
        keeper().set_current_time(10);
        QCOMPARE(viewer->windowTitle(), QString("Memory Viewer  [work (HM62256B)    T=10 ns]"));
        QVERIFY(type_into(*viewer, 3, "3c"));

        // Undoing the rename brings back the name ram, but the viewer still looks for work. It
        // stays open, disabled and with empty cells, and waits for that name.
        ShownCircuit::document().undo();
        QVERIFY(viewer);
        QVERIFY(!view.isEnabled());
        keeper().set_current_time(20);
        QCOMPARE(cell(*viewer, 3), QString());
        view.viewport()->repaint();

        ShownCircuit::document().redo();
        QVERIFY(view.isEnabled());
        // The part that redo brings back is again a new object, so the 3C typed before the undo is
        // gone until it is typed once more.
        QCOMPARE(cell(*viewer, 3), QString("UU"));
        QVERIFY(type_into(*viewer, 3, "3c"));
        QCOMPARE(cell(*viewer, 3), QString("3C"));

        app().leave_to_root();
        QVERIFY(viewer && view.isEnabled());

        // The delete action works on the selection. Unlike an undo that takes the name away,
        // deleting the part destroys its viewer.
        node("work").set_selected(true);
        app().get_main_window()->findChild<QAction*>("actionDelete")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
        QVERIFY(app().memory_viewers("work").empty());
    }

    void every_request_opens_another_viewer()
    {
        ShownCircuit shown;
        shown.open(memories);
        MemoryViewer& first = open_viewer("rom");
        MemoryViewer& second = open_viewer("rom");
        QVERIFY(&first != &second);
        // Both viewers are listed under the one path, and the list is empty only after both have
        // been closed and destroyed.
        QCOMPARE(app().memory_viewers("rom").size(), std::size_t(2));
        first.close();
        second.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(app().memory_viewers("rom").empty());
    }

    void a_rom_shows_its_image_after_a_sequence_is_loaded_or_reloaded()
    {
        // Before any run, with no simulator yet: starting the parts again
        // writes no error line either.
        EventSimulator::delete_instance();
        // The log's text is searched for error lines at the end of the test.
        auto* log = app().get_log_window()->findChild<QTextEdit*>(QStringLiteral("text_widget"));
        ShownCircuit shown;
        // The cells parameter gives the ROM its image: address 0 holds a2 and address 1 holds 8e,
        // the cell read after each step below.
        shown.open("Unit 27C64 rom(cells=0:a2;1:8e)\nPin Input a\nPort Output 8 q\nUnit Const k\nNet nq k.out q\n");
        MemoryViewer& viewer = open_viewer("rom");
        QCOMPARE(cell(viewer, 1), QString("8E"));
        const QString sequence = shown.write("s.tv", "time a\n0 H\n");
        app().load_test_sequence(sequence);
        QCOMPARE(cell(viewer, 1), QString("8E"));
        app().reload_test_sequence();
        QCOMPARE(cell(viewer, 1), QString("8E"));
        // Events still waiting are handled first, so that a log line delivered through them is in
        // the text before it is searched.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY2(!log->toPlainText().contains("ERROR"), qPrintable(log->toPlainText()));
    }

    void viewers_close_when_another_document_opens()
    {
        ShownCircuit shown;
        shown.open(memories);
        QPointer<MemoryViewer> viewer = &open_viewer("rom");
        // The same name in the next document is another part.
        shown.open(memories);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The viewer must not attach itself to the new document's rom, although its path is the
        // same.
        QVERIFY(!viewer);
        QVERIFY(app().memory_viewers("rom").empty());
    }
};

TAVRION_GUI_APP_TEST_MAIN(MemoryViewerTest)
#include "MemoryViewerTest.moc"
