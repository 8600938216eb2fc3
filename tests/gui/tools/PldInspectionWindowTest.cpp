/*
 * Checks the window that shows the inside of a programmable logic device at the displayed time,
 * with one table for its pins and one for its cells. The tests open a circuit, give it a time
 * range, ask GuiApp for the device's window and read both tables as text while the time moves.
 * Asking again for the same device returns the same window, which finds its device by path through
 * renames, undo and redo. Cleanup closes the windows, since the application outlasts each test.
 */
#include "Support/CanvasLookup.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/RegisterOLMC.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/PldInputViewModel.h"
#include "tools/PldInspectionWindow.h"
#include "tools/PldInternalsViewModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QColor>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using canvas_lookup::node;
using canvas_lookup::rename_to;

namespace {

// A registered cell on pin 14 ahead of a combinatorial one on pin 15 with an
// output enable, and both global expressions.
const QByteArray registered_device =
    "Pin Input clk ia ib ic id ie\n"
    "Unit ATF22V10C dev(program=\"GAL22V10\\nU1\\nClk IA IB IC ID IE IF IG IH II IK GND\\n"
    "/IL O14 O15 O16 O17 /O18 O19 O20 O21 O22 O23 VCC\\n"
    "O14.R = IA\\nO15.T = ID\\nO15.E = IE\\nAR = IB\\nSP = IC\")\n"
    "Net nclk clk dev.Clk\nNet na ia dev.IA\nNet nb ib dev.IB\nNet nc ic dev.IC\nNet nd id dev.ID\nNet ne ie dev.IE\n";

// At 100 the clock rises while ia is high, and ic falls as ie rises. Time 50 therefore shows the
// levels before the edge and time 150 those after it.
const QByteArray registered_sequence = "time clk ia ib ic id ie ==(dT)=>\n"
                                       "0    L   H  L  H  H  L  10\n"
                                       "100  H   H  L  L  L  H  10\n";

GuiApp& app()
{
    return *GuiApp::instance();
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

QByteArray example(const char* name)
{
    // The directory macro must be a string literal, because it is joined to the slash at compile
    // time.
    return FixtureFolder::read(QStringLiteral(TAVRION_EXAMPLES_DIR "/") + name);
}

PldInspectionWindow& inspect(const char* name)
{
    return *app().open_pld_inspection(node(name).get_component(), &node(name));
}

QStringList row_texts(const QAbstractItemModel& model, int row)
{
    QStringList texts;
    // A cell without a value turns into an empty string, as the register row does for a cell that
    // has no register.
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
    return texts;
}

QStringList headers(const QAbstractItemModel& model, Qt::Orientation orientation)
{
    QStringList texts;
    // The number of headers depends on the direction: one per column across, one per row down.
    const int count = orientation == Qt::Horizontal ? model.columnCount() : model.rowCount();
    for (int section = 0; section < count; ++section)
        texts << model.headerData(section, orientation, Qt::DisplayRole).toString();
    return texts;
}

QString field(const PldInspectionWindow& window, const char* name)
{
    return window.findChild<QLineEdit*>(name)->text();
}

std::size_t history_entries(const ATF22V10C& device)
{
    // Adds up the recorded entries of all cells; a registered cell has two histories, its own and
    // that of its state. Equal sums before and after show that nothing was recorded in between.
    std::size_t entries = 0;
    for (const OLMC* cell : device.combinatorial_olmcs())
        entries += cell->size();
    for (const RegisterOLMC* cell : device.registered_olmcs())
        entries += cell->size() + cell->state.size();
    return entries;
}

} // namespace

class PldInspectionWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The search also finds windows that are only hidden, which is what the close button
        // leaves behind, so they are closed through the application. It returns a list of its own,
        // which closing a window does not disturb.
        for (PldInspectionWindow* window : app().get_main_window()->findChildren<PldInspectionWindow*>())
            app().close_pld_inspection(window->device());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keeper().set_current_time(0);
    }

    void the_decoder_shows_its_pins_and_cells_at_the_displayed_time()
    {
        ShownCircuit shown;
        shown.open(example("pld_address_decoder.ctc"));
        shown.simulate(example("pld_address_decoder.tv"), 900);
        app().get_main_window()->set_time_range(900);
        PldInspectionWindow& window = inspect("decoder");
        QAbstractItemModelTester inputs(window.input_model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester internals(window.internals_model(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(window.windowTitle(), QString("PLD Inspection"));
        QVERIFY(window.isFloating() && window.isVisible());
        // The cast to a reference throws if the part is of another type, so the test cannot go on
        // with the wrong device.
        const auto& device = dynamic_cast<const ATF22V10C&>(*node("decoder").get_component());
        // Counted after the run and before the time moves, as the measure for the last check.
        const std::size_t entries = history_entries(device);

        // 100 ns on: the clock high and A15 low select the RAM, a read.
        keeper().set_current_time(150);
        QCOMPARE(window.windowTitle(), QString("Pld Inspection [decoder    T=150 ns]"));
        const PldInputViewModel& pins = *window.input_model();
        QCOMPARE(pins.rowCount(), 1);
        // Only the first five pins are compared; the table has further columns.
        QCOMPARE(headers(pins, Qt::Horizontal).mid(0, 5), (QStringList{"PHI2", "A15", "A14", "A13", "RW"}));
        QCOMPARE(row_texts(pins, 0).mid(0, 5), (QStringList{"H", "L", "L", "L", "H"}));
        QVERIFY(!pins.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());

        const PldInternalsViewModel& cells = *window.internals_model();
        QCOMPARE(headers(cells, Qt::Vertical), (QStringList{"I.Expr.", "Register", "Tristate", "Out Pin"}));
        QCOMPARE(headers(cells, Qt::Horizontal), (QStringList{"_RAM", "_ROM", "_IO", "_OE", "_WE"}));
        QCOMPARE(row_texts(cells, 0), (QStringList{"H", "L", "L", "H", "L"}));
        // None of the five cells has a register, so the row is blank, and its fields below are
        // grey and not enabled.
        QCOMPARE(row_texts(cells, 1), (QStringList{"", "", "", "", ""}));
        QCOMPARE(row_texts(cells, 2), (QStringList{"H", "H", "H", "H", "H"}));
        // With every output enabled, each pin is the inverse of its expression: H for _RAM gives L
        // at the pin, L for _ROM gives H.
        QCOMPARE(row_texts(cells, 3), (QStringList{"L", "H", "H", "L", "H"}));
        for (int column = 0; column < cells.columnCount(); ++column) {
            const QModelIndex register_cell = cells.index(1, column);
            QCOMPARE(cells.data(register_cell, Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
            QCOMPARE(cells.flags(register_cell), Qt::ItemIsSelectable);
            QCOMPARE(cells.flags(cells.index(0, column)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        QVERIFY(!cells.data(cells.index(0, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(cells.data(cells.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(field(window, "AR_line_edit").isEmpty() && field(window, "SP_line_edit").isEmpty());

        // What the window shows is read, never recorded.
        keeper().set_current_time(850);
        // Drawing at another time makes the window read the device again at once, before the
        // entries are counted.
        window.repaint();
        QCOMPARE(history_entries(device), entries);
    }

    void registered_cells_follow_the_combinatorial_ones_with_ar_and_sp()
    {
        ShownCircuit shown;
        shown.open(registered_device);
        shown.simulate(registered_sequence, 200);
        app().get_main_window()->set_time_range(200);
        PldInspectionWindow& window = inspect("dev");
        keeper().set_current_time(150);

        const PldInternalsViewModel& cells = *window.internals_model();
        // Pin 14 comes first in the program, yet O15 leads here, because combinatorial cells are
        // listed ahead of registered ones.
        QCOMPARE(headers(cells, Qt::Horizontal), (QStringList{"O15", "O14"}));
        // O15 has no register and stays blank. O14 took the high level of ia at the clock edge at
        // 100.
        QCOMPARE(row_texts(cells, 1), (QStringList{"", "H"}));
        // The enable of O15 follows ie, which is high at 150 and low at 50. O14 has no enable
        // equation and reads H at both times.
        QCOMPARE(row_texts(cells, 2), (QStringList{"H", "H"}));
        QVERIFY(cells.flags(cells.index(1, 1)) & Qt::ItemIsEnabled);
        // AR follows ib, which stays low throughout. SP follows ic, so it is L here and H at time
        // 50.
        QCOMPARE(field(window, "AR_line_edit"), QString("L"));
        QCOMPARE(field(window, "SP_line_edit"), QString("L"));
        keeper().set_current_time(50);
        QCOMPARE(row_texts(cells, 2), (QStringList{"L", "H"}));
        QCOMPARE(field(window, "SP_line_edit"), QString("H"));
    }

    void the_window_outlives_renames_and_undo_and_closes_with_its_device()
    {
        ShownCircuit shown;
        shown.open(example("pld_address_decoder.ctc"));
        // No simulation is run here; the range alone lets the time move to the values used below.
        app().get_main_window()->set_time_range(200);
        QPointer<PldInspectionWindow> window = &inspect("decoder");

        // The button only hides the window: the next request brings the same object back, as the
        // comparison of the two addresses shows.
        window->findChild<QPushButton*>("close_button")->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(&inspect("decoder"), window.data());
        QVERIFY(window->isVisible());

        rename_to(node("decoder"), "select");
        QCOMPARE(window->device_path(), std::string("select"));
        // The rename cleared the results: as after another run.
        app().get_main_window()->set_time_range(200);
        keeper().set_current_time(5);
        QCOMPARE(window->windowTitle(), QString("Pld Inspection [select    T=5 ns]"));
        QCOMPARE(&inspect("select"), window.data());

        // Undoing the rename takes the name select away. The window stays but has no device, and
        // its table of cells has no columns.
        ShownCircuit::document().undo();
        QVERIFY(window);
        QVERIFY(!window->device());
        QCOMPARE(window->internals_model()->columnCount(), 0);
        keeper().set_current_time(6);
        // Without a device the title no longer follows the time: it keeps 5 ns although the
        // displayed time is now 6.
        QCOMPARE(window->windowTitle(), QString("Pld Inspection [select    T=5 ns]"));

        ShownCircuit::document().redo();
        // The window has to hold the component that redo brought back, not the one it had before
        // the undo.
        QCOMPARE(window->device(), node("select").get_component());
        QCOMPARE(window->internals_model()->columnCount(), 5);
        QCOMPARE(&inspect("select"), window.data());

        // The delete action works on the selection. Deleting the device destroys the window for
        // good, where the undo before only left it empty.
        node("select").set_selected(true);
        app().get_main_window()->findChild<QAction*>("actionDelete")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }
};

TAVRION_GUI_APP_TEST_MAIN(PldInspectionWindowTest)
#include "PldInspectionWindowTest.moc"
