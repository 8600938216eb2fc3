/*
 * Drives the test sequence editor, its menus and keys, the static port and override tables and the
 * canvas menus inside the running application, then checks the sequence, the grid and the
 * simulation panel. A test opens a circuit, mostly with a sequence written as text, sets the
 * current cell and runs one or more commands. Answers to dialogs and menus are queued before the
 * command, because they are given while it is still in progress. The helpers look up the shared
 * widgets and the current sequence at each call, so they stay valid when the next test loads
 * another. Tests that need a run to last hold it with a gate and end it before their document
 * goes.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/ElementPicks.h"
#include "Support/GuiAppTestMain.h"
#include "Support/RunGate.h"
#include "Support/SequenceEditorFixture.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <map>

namespace {

using Fixture = SequenceEditorFixture;

// Four one-bit inputs and an eight-bit one, three one-bit outputs and a
// four-bit one, nets na, nb and ny, a gate g.
const QByteArray circuit = "Pin Input a b c d\n"
                           "Port Input 8 bus\n"
                           "Pin Output y z w\n"
                           "Port Output 4 q\n"
                           "Unit And g\n"
                           "Net na a g.a\n"
                           "Net nb b g.b\n"
                           "Net ny g.out y\n";

// Grid columns: 0 time, 1 a, 2 b, 3 delta time, 4 y, 5 z, 6 comment.
const QByteArray two_by_two = "time a b ==(dT)=> y z\n"
                              "0 L H 10 L H\n";

// Grid columns here: 0 time, 1 a, 2 delta time, 3 y, 4 comment. The times are 100 apart and only
// the middle vector has H, so a moved vector can be told from its neighbours, while the outer two
// look alike apart from their times.
const QByteArray three_vectors = "time a ==(dT)=> y\n"
                                 "0 L 10 L\n"
                                 "100 H 10 H\n"
                                 "200 L 10 L\n";

GuiApp& app()
{
    return *GuiApp::instance();
}

TestSequenceEditor& editor()
{
    return Fixture::editor();
}

SimulationControl& panel()
{
    return *app().get_simulation_control();
}

// The header is fetched from the current sequence at each call. Don't keep the reference across a
// load or a drop of the sequence.
const TestVectorHeader& header()
{
    return *Fixture::sequence().header();
}

// Input names in column order. Tests that fetch a local called inputs must call this as
// ::inputs(), because the local hides it; the same goes for outputs().
QStringList inputs()
{
    return ShownCircuit::texts(header().inputs());
}

// Net columns with "#" in front.
QStringList outputs()
{
    QStringList list;
    // The mark keeps a net apart from a port of the same name: a column for net nb reads "#nb",
    // one for port w reads "w".
    for (int i = 0; i < header().output_count(); ++i)
        list << (header().output_is_net(i) ? "#" : "") + QString::fromStdString(header().output_name(i));
    return list;
}

// QAbstractButton::click() does nothing on a disabled button. A test that expects no change
// therefore passes through here both when the button is disabled and when the command itself
// declines.
void click(const char* button)
{
    Fixture::widget<QAbstractButton>(button).click();
}

// The element dialog's answer: these ports and nets selected, then "Select".
void pick(DialogAnswerer& answers, const QStringList& ports, const QStringList& nets = {})
{
    // This only queues the answer, so it has to come before the command that opens the dialog.
    // Empty lists still answer the dialog, with nothing selected.
    answers.act(pick_elements({{"Ports", ports}, {"Nets", nets}}));
}

// The middle of a column's heading in the header's viewport coordinates, which already take
// horizontal scrolling into account. For a section at 80 that is 60 wide, x is 80 + 60 / 2 = 110.
QPoint header_point(int column)
{
    const QHeaderView& top = *Fixture::grid().horizontalHeader();
    return QPoint(top.sectionViewportPosition(column) + top.sectionSize(column) / 2, top.height() / 2);
}

// Emits the header's menu signal directly instead of sending a mouse event. The menus open and
// close within this call, so queue their answers first and read seen() afterwards.
void header_menu(int column)
{
    emit Fixture::grid().horizontalHeader()->customContextMenuRequested(header_point(column));
}

// The fixed point does not choose the row: the tests set the current cell first, and the menu's
// entries and effects follow that cell.
void cell_menu()
{
    emit Fixture::grid().customContextMenuRequested(QPoint(5, 5));
}

// The stored text of a signal cell, not what the grid displays. The column is a grid column and
// must belong to an input or an output: whatever is not an input column is looked up as an output,
// so time, delta time and comment columns must not be passed.
std::string cell(int row, int column)
{
    const TestVector& vector = Fixture::sequence().vector(row);
    return header().is_input_column(column) ? vector.inputs()[header().input_index(column)].text
                                            : vector.outputs()[header().output_index(column)].text;
}

// Reads the text the panel displays, so a test also notices when the panel was not told of a new
// end time.
QString stop_time_shown()
{
    return panel().findChild<QLineEdit*>("_test_sequence_max_time_display")->text();
}

// Drops one local file on the canvas when the target is "canvas", and on the editor for any other
// target. Both paths send the events directly, with no real drag going on.
void drop(const QString& target, const QString& path)
{
    // The events only point to this data and don't own it. It may live on the stack because
    // sendEvent() returns after the event has been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    if (target == "canvas") {
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
        // The scene takes the graphics scene's own drop event, not the widget's QDropEvent that
        // the editor gets below.
        event.setMimeData(&data);
        QCoreApplication::sendEvent(app().get_main_window()->get_scene(), &event);
        return;
    }
    // A drop goes where the drag was let in.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor(), &enter);
    QDropEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor(), &event);
}

// A clock through a chain of gates, far longer than any test; a sequence
// with a static port and a parameter override.
QByteArray long_chain()
{
    // The pins en and b are not wired to anything. They are there so that the sequence can have an
    // input column and a static port while the clock alone drives the chain.
    QByteArray chain = "Pin Input en b\nPin Output out\nUnit Oscillator clock(frequency=100000)\n"
                       "Unit Inv i0\nNet n0 clock.out i0.in\n";
    // Each pass adds one inverter and the net that feeds it from the one before: i = 1 gives unit
    // i1 and net n1 from i0.out to i1.in. With i0 that makes 51 inverters, and the last, i50,
    // drives the pin out.
    for (int i = 1; i <= 50; ++i)
        chain += "Unit Inv i" + QByteArray::number(i) + "\nNet n" + QByteArray::number(i) + " i" +
                 QByteArray::number(i - 1) + ".out i" + QByteArray::number(i) + ".in\n";
    return chain + "Net nout i50.out out\n";
}
// The override names i1 and the static port b, so both must stay in long_chain(). The second
// vector puts the end of the run at 2000000000, and the x outputs are don't-cares, so no level of
// the chain counts as a mismatch. Grid columns: 0 time, 1 en, 2 delta time, 3 out, 4 comment.
const QByteArray long_sequence = "i1(delay=2)\n"
                                 "b = L\n"
                                 "time en ==(dT)=> out\n"
                                 "0 H 0 x\n"
                                 "2000000000 H 0 x\n";

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the test of the same name without that ending then runs once for each of its rows. The
// columns fetched in the test must match those declared in the table by name and type.
class TestSequenceCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each data row, also when a check failed and the test
    // returned early. The editor is shared by all tests, so one that shows it must not leave it
    // open for the next.
    void cleanup() { editor().hide(); }

    // Each command and where it leaves the current cell; rows are shown as
    // "time:input".
    void vector_commands_data()
    {
        // The points hold a grid cell as (row, column), so x is the row and y the column. (-1, -1)
        // stands for no current cell.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QPoint>("after");
        const QPoint none(-1, -1);
        const QByteArray one = "time a ==(dT)=> y\n0 L 10 L\n";
        const QByteArray empty = "time a ==(dT)=> y\n";
        const char* insert = "add_tv_button_below";
        const char* remove = "remove_tv_button";
        // With nothing to copy or to place it after, the new vector starts at time 0 with the
        // undefined level U, and no cell becomes current.
        QTest::newRow("insert the first") << empty << insert << none << QStringList{"0:U"} << none;
        // Below the last vector the new one comes 100 later and takes over its input: 0:L is
        // followed by 100:L. The current cell moves to the new row, in the time column.
        QTest::newRow("insert after the only") << one << insert << QPoint(0, 2) << QStringList{"0:L", "100:L"}
                                               << QPoint(1, 0);
        // Between two vectors the new one gets the time half-way and the level U: below row 0 that
        // is (0 + 100) / 2 = 50. The vectors around it keep their times.
        QTest::newRow("insert below the current")
            << three_vectors << insert << QPoint(0, 1) << QStringList{"0:L", "50:U", "100:H", "200:L"} << QPoint(1, 0);
        // Without a current cell the new vector goes before the last one, half-way between 100 and
        // 200, and the grid still has no current cell afterwards.
        QTest::newRow("insert without a current cell")
            << three_vectors << insert << none << QStringList{"0:L", "100:H", "150:U", "200:L"} << none;
        QTest::newRow("insert below the last")
            << three_vectors << insert << QPoint(2, 1) << QStringList{"0:L", "100:H", "200:L", "300:L"} << QPoint(3, 0);
        // The row that was current is gone, so the row above becomes current, in the same column.
        QTest::newRow("remove the last") << three_vectors << remove << QPoint(2, 1) << QStringList{"0:L", "100:H"}
                                         << QPoint(1, 1);
        // The next vector moves up into the row and keeps its time of 200, so the current cell
        // stays at row 1.
        QTest::newRow("remove a middle one") << three_vectors << remove << QPoint(1, 3)
                                             << QStringList{"0:L", "200:L"} << QPoint(1, 3);
        QTest::newRow("remove the only") << one << remove << QPoint(0, 0) << QStringList{} << none;
        QTest::newRow("remove without a current cell")
            << three_vectors << remove << none << QStringList{"0:L", "100:H", "200:L"} << none;
        // The times stay in place and the contents change rows, which keeps the times ascending:
        // 0:L and 100:H become 0:H and 100:L. The current cell goes along with the moved vector,
        // but to column 0.
        QTest::newRow("down") << three_vectors << "move_tv_down" << QPoint(0, 1)
                              << QStringList{"0:H", "100:L", "200:L"} << QPoint(1, 0);
        QTest::newRow("down from the last") << three_vectors << "move_tv_down" << QPoint(2, 1)
                                            << QStringList{"0:L", "100:H", "200:L"} << QPoint(2, 1);
        QTest::newRow("up") << three_vectors << "move_tv_up" << QPoint(2, 1) << QStringList{"0:L", "100:L", "200:H"}
                            << QPoint(1, 0);
        // At either end a move changes nothing, and the current cell keeps its column too, unlike
        // after a move that took place.
        QTest::newRow("up from the first") << three_vectors << "move_tv_up" << QPoint(0, 1)
                                           << QStringList{"0:L", "100:H", "200:L"} << QPoint(0, 1);
    }
    void vector_commands()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, button);
        QFETCH(QPoint, current);
        QFETCH(QStringList, rows);
        QFETCH(QPoint, after);
        Fixture loaded(circuit, text);
        // Passes row, then column. -1 for both leaves the grid without a current cell.
        Fixture::set_current(current.x(), current.y());
        // Taken after the load and before the click, so that the test can tell a command that did
        // something from one that had nothing to do.
        const QStringList before = Fixture::rows();

        click(button.toLatin1().constData());

        QCOMPARE(Fixture::rows(), rows);
        const QModelIndex now = Fixture::current();
        QCOMPARE(QPoint(now.isValid() ? now.row() : -1, now.isValid() ? now.column() : -1), after);
        // The modified flag must follow the effect: set when the rows changed, and still clear
        // after a command such as "up from the first" that left them alone.
        QCOMPARE(editor().is_modified(), rows != before);
        // The run's stop time follows the last vector.
        QCOMPARE(stop_time_shown(), QString::fromStdString(format_time(Fixture::sequence().end_time(), 0)));
    }

    // Up and down follow every change of the selection, not only the moves.
    void the_move_buttons_follow_the_selection()
    {
        // The buttons are looked up once and their state is read anew by the lambda as (up, down).
        // For three rows the first allows down only, the middle one both and the last up only.
        Fixture loaded(circuit, three_vectors);
        QAbstractButton& up = Fixture::widget<QAbstractButton>("move_tv_up");
        QAbstractButton& down = Fixture::widget<QAbstractButton>("move_tv_down");
        const auto states = [&] { return QPair<bool, bool>(up.isEnabled(), down.isEnabled()); };
        Fixture::set_current(0, 1);
        QCOMPARE(states(), qMakePair(false, true));
        Fixture::set_current(1, 2);
        QCOMPARE(states(), qMakePair(true, true));
        // A click on a row's heading is another way to select a vector than setting a cell, and
        // the buttons must follow it as well.
        emit Fixture::grid().verticalHeader()->sectionClicked(2);
        QCOMPARE(states(), qMakePair(true, false));
        // The second click relies on the selection following the moved vector, from row 2 to 1 and
        // then to 0. If the selection stayed behind, the second click would move a different
        // vector.
        click("move_tv_up");
        click("move_tv_up");
        QCOMPARE(Fixture::current().row(), 0);
        QCOMPARE(states(), qMakePair(false, true));
    }

    void column_commands_data()
    {
        // The command is the object name of the button to click, except for "reassign", which the
        // test calls on the editor. A current of -1 means that the column after the command is not
        // checked.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("nets");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<int>("current");
        const QStringList no;
        const QStringList ab{"a", "b"};
        const QStringList yz{"y", "z"};
        // A new input goes to the left of the current one: with b current, c lands between a and
        // b.
        QTest::newRow("input at the current input") << "add_input" << 2 << QStringList{"c"} << no
                                                    << QStringList{"a", "c", "b"} << yz << -1;
        QTest::newRow("input from the time column") << "add_input" << 0 << QStringList{"c"} << no
                                                    << QStringList{"c", "a", "b"} << yz << -1;
        QTest::newRow("input without a current cell") << "add_input" << -1 << QStringList{"c"} << no
                                                      << QStringList{"c", "a", "b"} << yz << -1;
        // Each chosen port is inserted at the same place, so the last one chosen ends up leftmost:
        // a b becomes c a b, then d c a b.
        QTest::newRow("two inputs, the later left") << "add_input" << 1 << QStringList{"c", "d"} << no
                                                    << QStringList{"d", "c", "a", "b"} << yz << -1;
        QTest::newRow("nothing chosen") << "add_input" << 1 << no << no << ab << yz << -1;
        // Outputs go in one after the other at the front, ports before nets: y z becomes w y z,
        // then #nb w y z.
        QTest::newRow("outputs from the time column, nets left")
            << "add_output" << 0 << QStringList{"w"} << QStringList{"nb"} << ab << QStringList{"#nb", "w", "y", "z"}
            << -1;
        QTest::newRow("output at the current output")
            << "add_output" << 5 << QStringList{"w"} << no << ab << QStringList{"y", "w", "z"} << -1;
        // The current column number stays and now denotes the next signal: column 1 held a and
        // holds b afterwards.
        QTest::newRow("remove an input") << "remove_input" << 1 << no << no << QStringList{"b"} << yz << 1;
        QTest::newRow("remove an output") << "remove_output" << 4 << no << no << ab << QStringList{"z"} << 4;
        // The delta time column belongs to no signal, so nothing is removed although the row names
        // an input command.
        QTest::newRow("remove on the delta time") << "remove_input" << 3 << no << no << ab << yz << 3;
        QTest::newRow("input left") << "move_input_left" << 2 << no << no << QStringList{"b", "a"} << yz << 1;
        QTest::newRow("first input left") << "move_input_left" << 1 << no << no << ab << yz << 1;
        QTest::newRow("output right") << "move_output_right" << 4 << no << no << ab << QStringList{"z", "y"} << 5;
        QTest::newRow("last output right") << "move_output_right" << 5 << no << no << ab << yz << 5;
        QTest::newRow("reassign an input") << "reassign" << 1 << QStringList{"c"} << no << QStringList{"c", "b"}
                                           << yz << 1;
        // A column can hold one signal only. When the dialog returns both a port and a net, the
        // net is taken and w is ignored.
        QTest::newRow("reassign an output, a net wins")
            << "reassign" << 4 << QStringList{"w"} << QStringList{"nb"} << ab << QStringList{"#nb", "z"} << 4;
        QTest::newRow("reassign an output to a port")
            << "reassign" << 5 << QStringList{"w"} << no << ab << QStringList{"y", "w"} << 5;
        QTest::newRow("reassign the comment") << "reassign" << 6 << no << no << ab << yz << 6;
    }
    void column_commands()
    {
        QFETCH(QString, command);
        QFETCH(int, column);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, nets);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        QFETCH(int, current);
        Fixture loaded(circuit, two_by_two);
        // A column of -1 also makes the row -1, so that there is no current cell at all rather
        // than half of one.
        Fixture::set_current(column < 0 ? -1 : 0, column);
        DialogAnswerer answers;
        // Tells which commands open the element dialog. The comment column has no signal to
        // reassign, so no dialog may be expected there, while "nothing chosen" still opens one and
        // closes it with an empty selection.
        const bool asks = command.startsWith("add") || (command == "reassign" && column != 6);
        if (asks)
            pick(answers, ports, nets);

        if (command == "reassign")
            editor().reassign_current_signal();
        else
            click(command.toLatin1().constData());

        // The leading :: reaches the helper functions, because the fetched lists of the same names
        // hide them in this scope.
        QCOMPARE(::inputs(), inputs);
        QCOMPARE(::outputs(), outputs);
        if (current >= 0)
            QCOMPARE(Fixture::current().column(), current);
        // Compares the expected columns with those two_by_two starts with. Change this line
        // together with that text, or the modified flag is checked against the wrong start.
        const bool changed = inputs != QStringList({"a", "b"}) || outputs != QStringList({"y", "z"});
        QCOMPARE(editor().is_modified(), changed);
        if (asks)
            QCOMPARE(answers.seen().size(), 1);
    }

    // The column keeps the chosen signal through later renames of either.
    void reassign_binds_the_column_to_the_chosen_signal()
    {
        // Column 1 goes from a to c, and then both ports are renamed. A column still tied to a
        // would read a_old, and one that had only copied the name would still read c; c_new shows
        // that it is tied to the port itself.
        Fixture loaded(circuit, two_by_two);
        Fixture::set_current(0, 1);
        DialogAnswerer answers;
        pick(answers, {"c"});
        editor().reassign_current_signal();
        LaidOutCircuit& root = ShownCircuit::circuit();
        QCOMPARE(::inputs(), (QStringList{"c", "b"}));
        ShownCircuit::edit([&] {
            root.find_port_by_path("a")->set_name("a_old");
            root.find_port_by_path("c")->set_name("c_new");
        });
        QCOMPARE(::inputs(), (QStringList{"c_new", "b"}));
    }

    // The six column buttons, and the header menu's "Signal" entries, for
    // the column clicked.
    void column_buttons_and_header_menu_follow_the_column_data()
    {
        // List the buttons in the order in which the test walks through them, and the entries in
        // menu order, since both are compared as ordered lists. The outermost signal of each side
        // lacks the move that would take it out of its group.
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("entries");
        const QStringList none;
        QTest::newRow("time") << 0 << none << none;
        QTest::newRow("first input") << 1 << QStringList{"remove_input", "move_input_right"}
                                     << QStringList{"Reassign", "Insert Input", "Remove", "Move Right"};
        QTest::newRow("last input") << 2 << QStringList{"remove_input", "move_input_left"}
                                    << QStringList{"Reassign", "Insert Input", "Remove", "Move Left"};
        QTest::newRow("delta time") << 3 << none << none;
        QTest::newRow("first output") << 4 << QStringList{"remove_output", "move_output_right"}
                                      << QStringList{"Reassign", "Insert Output", "Remove", "Move Right"};
        QTest::newRow("last output") << 5 << QStringList{"remove_output", "move_output_left"}
                                     << QStringList{"Reassign", "Insert Output", "Remove", "Move Left"};
        QTest::newRow("comment") << 6 << none << none;
    }
    void column_buttons_and_header_menu_follow_the_column()
    {
        QFETCH(int, column);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, entries);
        Fixture loaded(circuit, two_by_two + "100 H L 10 H L\n");
        editor().show();
        emit Fixture::grid().horizontalHeader()->sectionClicked(column);
        QCOMPARE(Fixture::current().column(), column);
        // After a click on a column's heading the grid must still select single cells and not
        // whole columns.
        QCOMPARE(Fixture::grid().selectionBehavior(), QAbstractItemView::SelectItems);
        QStringList enabled;
        // The order of these names decides the order of the list that is compared with the data
        // row.
        for (const char* name : {"remove_input", "move_input_left", "move_input_right", "remove_output",
                                 "move_output_left", "move_output_right"})
            if (Fixture::widget(name).isEnabled())
                enabled << name;
        QCOMPARE(enabled, buttons);
        // New columns can be added from anywhere, so the two add buttons stay enabled even on the
        // time and comment columns.
        QVERIFY(Fixture::widget("add_input").isEnabled() && Fixture::widget("add_output").isEnabled());

        DialogAnswerer answers;
        // The first answer opens the "Signal" submenu and the second closes it without a choice,
        // so seen() holds the outer menu at 0 and the submenu at 1, and the sequence stays as it
        // is.
        answers.choose("Signal");
        answers.dismiss();
        header_menu(column);
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[0].entries, QStringList{"Signal"});
        QCOMPARE(answers.seen()[1].entries, (QStringList{"Reassign", "|", "Insert Input", "Insert Output", "Remove",
                                                         "|", "Move Left", "Move Right"}));
        QCOMPARE(answers.seen()[1].enabled_entries, entries);
    }

    // The header menu acts on the column under the mouse, the cell menu on
    // the current cell.
    void the_menus_run_their_commands()
    {
        // Each menu gets its own block and answerer, so that seen() starts empty and no answer is
        // left over for the next menu.
        Fixture loaded(circuit, three_vectors);
        editor().show();
        {
            DialogAnswerer answers;
            answers.choose("Signal");
            answers.choose("Insert Input");
            pick(answers, {"d"});
            header_menu(1);
        }
        QCOMPARE(::inputs(), (QStringList{"d", "a"}));
        {
            // After the insertion d is column 1 and a is column 2. Moving a back to the front also
            // matters for the last check, where rows() shows the levels of a.
            DialogAnswerer answers;
            answers.choose("Signal");
            answers.choose("Move Left");
            header_menu(2);
        }
        QCOMPARE(::inputs(), (QStringList{"a", "d"}));

        // Row 1 is the vector at 100. Both cell menu commands below depend on it: "Go to time"
        // goes to 100, and "Insert" puts a vector half-way to the next, at 150.
        Fixture::set_current(1, 2);
        {
            DialogAnswerer answers;
            answers.choose("Go to time");
            cell_menu();
            QCOMPARE(answers.seen()[0].entries, (QStringList{"Go to time", "Signal", "|", "Test Vector"}));
        }
        QCOMPARE(ShownCircuit::document().get_time_keeper().get_current_time(), 100);
        {
            DialogAnswerer answers;
            answers.choose("Test Vector");
            answers.choose("Insert");
            cell_menu();
            QCOMPARE(answers.seen()[1].entries, (QStringList{"Insert", "Remove", "|", "Move Up", "Move Down"}));
        }
        QCOMPARE(Fixture::rows(), (QStringList{"0:L", "100:H", "150:U", "200:L"}));
    }

    void the_cell_menu_moves_only_where_a_row_can_go_data()
    {
        // The enabled entries are listed in the order of the menu, which puts "Move Up" before
        // "Move Down".
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("first") << 0 << QStringList{"Insert", "Remove", "Move Down"};
        QTest::newRow("middle") << 1 << QStringList{"Insert", "Remove", "Move Up", "Move Down"};
        QTest::newRow("last") << 2 << QStringList{"Insert", "Remove", "Move Up"};
    }
    void the_cell_menu_moves_only_where_a_row_can_go()
    {
        QFETCH(int, row);
        QFETCH(QStringList, enabled);
        Fixture loaded(circuit, three_vectors);
        Fixture::set_current(row, 0);
        DialogAnswerer answers;
        answers.choose("Test Vector");
        // Closes the submenu without choosing, as only the enabled state of its entries is of
        // interest.
        answers.dismiss();
        cell_menu();
        QCOMPARE(answers.seen()[1].enabled_entries, enabled);
    }

    // Shift is not looked at; levels fill the signal's width, a lone x
    // is a don't-care of outputs only, Space flips exactly L and H.
    void cell_keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Keys and modifiers travel as int, the type of their columns, and are turned back into
        // Qt's types when the key is sent.
        const int none = Qt::NoModifier;
        // Columns: 0 time, 1 a, 2 bus, 3 ghost, 4 delta, 5 y, 6 q, 7 #ny.
        QTest::newRow("H on an 8-bit input") << int(Qt::Key_H) << none << 0 << 2 << "HHHHHHHH";
        QTest::newRow("Shift+H") << int(Qt::Key_H) << int(Qt::ShiftModifier) << 0 << 2 << "HHHHHHHH";
        QTest::newRow("L on a 1-bit input") << int(Qt::Key_L) << none << 1 << 1 << "L";
        QTest::newRow("U on a 4-bit output") << int(Qt::Key_U) << none << 0 << 6 << "uuuu";
        QTest::newRow("Z on a 4-bit output") << int(Qt::Key_Z) << none << 0 << 6 << "zzzz";
        QTest::newRow("X on an output") << int(Qt::Key_X) << none << 0 << 6 << "x";
        // An input has no don't-care, so X fills it with L at its full width: 00 on the 8-bit bus
        // becomes LLLLLLLL.
        QTest::newRow("X on an input") << int(Qt::Key_X) << none << 0 << 2 << "LLLLLLLL";
        QTest::newRow("H on a net") << int(Qt::Key_H) << none << 0 << 7 << "H";
        // The circuit gives no width for ghost, so one level is written.
        QTest::newRow("H on a signal the circuit lacks") << int(Qt::Key_H) << none << 0 << 3 << "H";
        QTest::newRow("Space on L") << int(Qt::Key_Space) << none << 0 << 1 << "H";
        QTest::newRow("Space on H") << int(Qt::Key_Space) << none << 1 << 5 << "L";
        // The text HHHH is neither exactly L nor exactly H, so Space leaves it alone.
        QTest::newRow("Space on four bits") << int(Qt::Key_Space) << none << 1 << 6 << "HHHH";
        // An empty text means that the cell is not compared, because cell() can read signal
        // columns only.
        QTest::newRow("Space on the time") << int(Qt::Key_Space) << none << 0 << 0 << "";
    }
    void cell_keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        Fixture loaded(circuit, "time a bus ghost ==(dT)=> y q %ny\n"
                                "0 L 00 L 10 L 0 L\n"
                                "100 H FF H 10 H HHHH H\n");
        Fixture::set_current(row, column);
        // The key goes to the grid itself with no cell editor open. The cell must take the level
        // at once and stay current afterwards.
        QTest::keyClick(&Fixture::grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!text.isEmpty())
            QCOMPARE(QString::fromStdString(cell(row, column)), text);
        QCOMPARE(Fixture::sequence().vector(1).time(), 100);
        QVERIFY(editor().is_modified());
        QCOMPARE(Fixture::current(), Fixture::grid().model()->index(row, column));
    }

    // During a run a cell that is typed into keeps its text, refused with
    // "Simulation running" when it is left, through the grid's refreshes
    // while the run goes on and at its end, and takes it with Return once
    // the run is over; a cell only opened and left again changes nothing
    // and says nothing.
    void a_cell_typed_during_a_run_waits_for_its_end()
    {
        // The declaration order matters, as locals are destroyed in reverse: first Live is
        // switched off, then the run is ended, and only then do the document and the gate go. This
        // also holds when a check returns early.
        RunGate gate(1000000000);
        Fixture loaded(long_chain() + RunGate::unit, long_sequence);
        // "Live" is a stored setting: on for this test only, however it ends.
        auto& live = Fixture::widget<QAbstractButton>("live_checkbox");
        const GatedRunEnd run_end(gate, panel());
        struct LiveOff {
            QAbstractButton& live;
            ~LiveOff() { live.setChecked(false); }
        } const live_off{live};
        editor().show();
        live.setChecked(true);
        panel().start_simulation(false);
        QVERIFY(panel().is_running());
        QTableView& grid = Fixture::grid();
        // Column 4 of long_sequence is the comment, a cell that takes free text.
        const QModelIndex comment = grid.model()->index(0, 4);
        grid.setCurrentIndex(comment);
        grid.edit(comment);
        // indexWidget() gives the open editor of the cell, or null when none is open. The cast
        // also makes sure that it is a line edit that can be typed into.
        auto* line = qobject_cast<QLineEdit*>(grid.indexWidget(comment));
        QVERIFY(line);
        // Nothing was typed, so Return must close the editor although the run is on. No answerer
        // is waiting here, as no message is expected.
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!grid.indexWidget(comment));

        grid.edit(comment);
        line = qobject_cast<QLineEdit*>(grid.indexWidget(comment));
        QVERIFY(line);
        QTest::keyClicks(line, "later");
        {
            // Return on changed text is refused with a message. The check waits for it, because it
            // need not have appeared by the time the key call returns.
            DialogAnswerer answers;
            answers.press("OK");
            QTest::keyClick(line, Qt::Key_Return);
            QTRY_COMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Simulation running"));
        }
        // "Live" refreshes every cell on the run's ticks.
        QSignalSpy cells(grid.model(), &QAbstractItemModel::dataChanged);
        // More than one signal is awaited, so the open editor goes through repeated refreshes
        // before the run ends.
        QTRY_VERIFY_WITH_TIMEOUT(cells.count() > 1, 5000);
        live.setChecked(false);
        // The gate has to open before the wait, since the run it holds must be let go in order to
        // end.
        gate.open();
        panel().stop_and_wait();
        // Compares the pointer, not only the text: the very same editor must have survived, not
        // one opened again with the old text. The sequence must still lack the comment at this
        // point.
        QCOMPARE(grid.indexWidget(comment), line);
        QCOMPARE(line->text(), QString("later"));
        QVERIFY(Fixture::sequence().vector(0).comment_text().empty());
        // The same key that was refused before is accepted now that no run is on, and only this
        // stores the text and marks the sequence as modified.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(Fixture::sequence().vector(0).comment_text(), std::string("later"));
        QVERIFY(editor().is_modified());
    }

    // In a time, a delta time or a comment the level keys are what the
    // user types: the cell's editor opens with the letter, to be taken or
    // refused like any typed text.
    void level_keys_are_typed_outside_the_signals()
    {
        // The static port in front is needed for the last part, which types into the port table.
        // The loop's columns 0, 2 and 4 are the time, the delta time and the comment of
        // three_vectors.
        Fixture loaded(circuit, "b = L\n" + three_vectors);
        QTableView& grid = Fixture::grid();
        for (const int column : {0, 2, 4}) {
            Fixture::set_current(1, column);
            QTest::keyClick(&grid, Qt::Key_Z);
            auto* line = qobject_cast<QLineEdit*>(grid.indexWidget(Fixture::current()));
            QVERIFY2(line, qPrintable(QString::number(column)));
            QCOMPARE(line->text(), QString("z"));
            // Escape drops the typed letter. The unmodified check after the loop depends on it,
            // and the next pass needs the cell's editor closed.
            QTest::keyClick(line, Qt::Key_Escape);
            QVERIFY(!grid.indexWidget(Fixture::current()));
        }
        QVERIFY(!editor().is_modified());
        // So in the path of a static port.
        Fixture::port_table().setCurrentIndex(Fixture::port_table().model()->index(0, 0));
        // Column 0 of the port table is the path. In column 1, the value, a level key sets the
        // level instead of opening an editor.
        QTest::keyClick(&Fixture::port_table(), Qt::Key_Z);
        auto* port = qobject_cast<QLineEdit*>(Fixture::port_table().indexWidget(Fixture::port_table().currentIndex()));
        QVERIFY(port);
        QCOMPARE(port->text(), QString("z"));
        QTest::keyClick(port, Qt::Key_Escape);
    }

    void t_goes_to_the_vector_time()
    {
        // Row 2 starts at 200, and T moves the document's current time there. This is navigation,
        // so the sequence must not count as modified.
        Fixture loaded(circuit, three_vectors);
        Fixture::set_current(2, 1);
        QTest::keyClick(&Fixture::grid(), Qt::Key_T);
        QCOMPARE(ShownCircuit::document().get_time_keeper().get_current_time(), 200);
        QVERIFY(!editor().is_modified());
    }

    // The placeholders of the example take no values.
    void keys_on_an_example_column_say_why()
    {
        // No sequence text is loaded here: the circuit is opened with a new sequence, whose
        // columns are placeholders. Column 1 is its first input and holds U.
        ShownCircuit shown;
        shown.open_with_new_sequence(circuit);
        Fixture::set_current(0, 1);
        // Each key must bring up the message by itself, so each pass has its own answerer and
        // count.
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_Space}) {
            DialogAnswerer answers;
            answers.press("Close");
            QTest::keyClick(&Fixture::grid(), key);
            QTRY_COMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, QString("Example signal only"));
        }
        QCOMPARE(Fixture::sequence().vector(0).inputs()[0].text, std::string("U"));
        QVERIFY(!editor().is_modified());
    }

    // On the static-port table the value is set as typed, not filled.
    void keys_on_the_static_ports()
    {
        Fixture loaded(circuit, "bus = 00\nb = L\ntime a ==(dT)=> y\n0 L 10 L\n");
        QTableView& ports = Fixture::port_table();
        // Row 0 is bus and row 1 is b, with the path in column 0 and the value in column 1. H on
        // the 8-bit bus gives a single H, where a grid cell would be filled to HHHHHHHH.
        ports.setCurrentIndex(ports.model()->index(0, 1));
        QTest::keyClick(&ports, Qt::Key_H);
        ports.setCurrentIndex(ports.model()->index(1, 1));
        QTest::keyClick(&ports, Qt::Key_Space);
        // Z on the path only starts typing there. The checks below show that neither the name b
        // nor its value H, set by Space just before, has changed.
        ports.setCurrentIndex(ports.model()->index(1, 0));
        QTest::keyClick(&ports, Qt::Key_Z);
        QCOMPARE(Fixture::sequence().port_assignment(0).value(), std::string("H"));
        QCOMPARE(Fixture::sequence().port_assignment(1).value(), std::string("H"));
        QCOMPARE(Fixture::sequence().port_assignment(1).port_name(), std::string("b"));
        QVERIFY(editor().is_modified());
    }

    void static_ports_and_overrides_come_from_the_element_dialog()
    {
        Fixture loaded(circuit, "b = L\ntime a ==(dT)=> y\n0 L 10 L\n");
        {
            DialogAnswerer answers;
            // Both ports go in at the front, one after the other: b becomes c b, then d c b.
            pick(answers, {"c", "d"});
            click("add_spa_button");
        }
        QStringList statics;
        for (const auto& assignment : Fixture::sequence().port_assignments())
            statics << QString::fromStdString(assignment->port_name());
        QCOMPARE(statics, (QStringList{"d", "c", "b"}));
        // Row 1 is c. Its removal leaves d and b, so b moves up to index 1.
        Fixture::port_table().setCurrentIndex(Fixture::port_table().model()->index(1, 0));
        click("remove_spa_button");
        QCOMPARE(Fixture::sequence().port_assignment_count(), 2);
        QCOMPARE(Fixture::sequence().port_assignment(1).port_name(), std::string("b"));

        {
            DialogAnswerer answers;
            answers.act(pick_elements({{"Components", {"g"}}}));
            click("add_comp_param");
        }
        QCOMPARE(Fixture::sequence().component_options_count(), 1);
        QCOMPARE(Fixture::sequence().component_options(0).component_name(), std::string("g"));
        // No override is selected yet, so the click must remove nothing. Only after row 0 is made
        // current does the same click take effect.
        click("remove_comp_param");
        QCOMPARE(Fixture::sequence().component_options_count(), 1);
        auto& options = Fixture::widget<QTableView>("component_options_view");
        options.setCurrentIndex(options.model()->index(0, 0));
        click("remove_comp_param");
        QCOMPARE(Fixture::sequence().component_options_count(), 0);
    }

    void the_description_is_the_sequence_description()
    {
        Fixture loaded(circuit, three_vectors);
        // The umlaut and the line break check that the text reaches the sequence as UTF-8 with its
        // lines kept.
        Fixture::widget<QTextEdit>("desc_edit").setPlainText(QString::fromUtf8("Zähler\nzweite Zeile"));
        QCOMPARE(Fixture::sequence().description(), std::string("Zähler\nzweite Zeile"));
        QVERIFY(editor().is_modified());
    }

    // While a run compares against the sequence, nothing changes it: every
    // command says so and leaves it as it was. "Live" refreshes the grid on
    // the run's ticks.
    void nothing_changes_the_sequence_during_a_run()
    {
        RunGate gate(1000000000);
        Fixture loaded(long_chain() + RunGate::unit, long_sequence);
        // This file fits the circuit but has L where the loaded sequence has H, and only one
        // vector, so a drop that got through would show in the rows as well as in the file path.
        const QString other = loaded.write("other.tv", "time en ==(dT)=> out\n0 L 0 x\n");
        QSignalSpy cells(Fixture::grid().model(), &QAbstractItemModel::dataChanged);
        // Also when a check fails half-way: the document goes only after the
        // run, which the gate lets go first.
        const GatedRunEnd run_end(gate, panel());
        // A run starts with no vector selected.
        Fixture::set_current(1, 1);
        panel().start_simulation(false);
        QVERIFY(panel().is_running());
        // The start took the last run's colours away; from here only Live
        // refreshes the grid.
        cells.clear();
        QVERIFY(!Fixture::current().isValid());
        QVERIFY(Fixture::grid().selectionModel()->selectedIndexes().isEmpty());
        // The start cleared the selection, and most commands need a target: row 0 so that "down"
        // has somewhere to go, column 1 so that the remove button has an input, and a row in each
        // of the two tables.
        Fixture::set_current(0, 1);
        Fixture::port_table().setCurrentIndex(Fixture::port_table().model()->index(0, 1));
        auto& options = Fixture::widget<QTableView>("component_options_view");
        options.setCurrentIndex(options.model()->index(0, 0));
        // The map runs the commands sorted by name, not in the order written here. That does no
        // harm as long as each one is refused and so leaves the state for the next.
        const std::map<QString, std::function<void()>> commands{
            {"insert", [] { click("add_tv_button_below"); }},
            {"remove", [] { click("remove_tv_button"); }},
            {"down", [] { click("move_tv_down"); }},
            {"add input", [] { click("add_input"); }},
            {"add output", [] { click("add_output"); }},
            {"remove signal", [] { click("remove_input"); }},
            {"reassign", [] { editor().reassign_current_signal(); }},
            {"key H", [] { QTest::keyClick(&Fixture::grid(), Qt::Key_H); }},
            {"key Space", [] { QTest::keyClick(&Fixture::grid(), Qt::Key_Space); }},
            {"static port key", [] { QTest::keyClick(&Fixture::port_table(), Qt::Key_H); }},
            {"add static port", [] { click("add_spa_button"); }},
            {"remove static port", [] { click("remove_spa_button"); }},
            {"add override", [] { click("add_comp_param"); }},
            {"remove override", [] { click("remove_comp_param"); }},
            {"drop on the editor", [&other] { drop("editor", other); }},
            {"drop on the canvas", [&other] { drop("canvas", other); }},
        };
        for (const auto& [name, command] : commands) {
            DialogAnswerer answers;
            answers.press("OK");
            command();
            // Exactly one message is required: none would mean that the command ran or was ignored
            // in silence, and two would mean that it asked again. The command's name is reported
            // on failure.
            QVERIFY2(answers.seen().size() == 1 && answers.seen()[0].title == "Simulation running",
                     qPrintable(name));
        }
        // No refused command may have touched the grid, not even to write back the same values.
        // This count must be read before Live is switched on, as its refreshes emit the same
        // signal.
        QCOMPARE(cells.count(), 0);
        Fixture::widget<QAbstractButton>("live_checkbox").click();
        QTRY_VERIFY_WITH_TIMEOUT(cells.count() > 0, 5000);
        // click() toggles, so this second click puts the stored setting back to what it was.
        Fixture::widget<QAbstractButton>("live_checkbox").click();
        gate.open();
        panel().stop_and_wait();

        // The state is compared with long_sequence piece by piece. The path still being s.tv shows
        // that neither drop replaced the sequence.
        QCOMPARE(Fixture::rows(), (QStringList{"0:H", "2000000000:H"}));
        QCOMPARE(::inputs(), QStringList{"en"});
        QCOMPARE(Fixture::sequence().port_assignment_count(), 1);
        QCOMPARE(Fixture::sequence().port_assignment(0).value(), std::string("L"));
        QCOMPARE(Fixture::sequence().component_options_count(), 1);
        QCOMPARE(QString::fromStdString(Fixture::sequence().file_path()), loaded.path("s.tv"));
        QVERIFY(!editor().is_modified());
    }

    // A run that ends by itself has computed the circuit up to its stop
    // time, after the circuit's last event: the last vectors are compared
    // and coloured too.
    void a_finished_verification_colours_every_compared_vector()
    {
        // Output y is a AND b through gate g. At 200 both inputs are H and y is H, but L is
        // expected, so that vector alone must take the mismatch colour while the other three
        // match.
        Fixture loaded(circuit, "time a b ==(dT)=> y\n"
                                "0 L L 20 L\n"
                                "100 H H 20 H\n"
                                "200 H H 20 L\n"
                                "300 H H 20 H\n");
        // The spy is set up before the start, so that the end of a short run can't be missed.
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        panel().start_simulation(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        // The inputs stay the same from 100 ns on: the circuit's last event
        // is at 100 ns and a few.
        QAbstractItemModel& grid = *Fixture::grid().model();
        QList<QRgb> colours;
        // Column 4 is y. The background is read from the model, so the grid need not be shown.
        for (int row = 0; row < 4; ++row)
            colours << grid.data(grid.index(row, 4), Qt::BackgroundRole).value<QBrush>().color().rgb();
        QCOMPARE(colours, (QList<QRgb>{0xFF6CD76E, 0xFF6CD76E, 0xFFFFBCC6, 0xFF6CD76E}));
        // The last vector starts at 300 and is compared 20 later, so the run has to reach 320 for
        // it to be coloured.
        QCOMPARE(ShownCircuit::document().get_time_keeper().get_end_time(), 320);
    }

    // The port's and the wire's menus add columns and static ports, each
    // only where the port's direction allows and while there is a sequence.
    void the_canvas_menus_add_to_the_sequence()
    {
        Fixture loaded(circuit, two_by_two);
        // Walks through the menus of a canvas item along the given choices and returns the enabled
        // entries of the submenu, or an empty list if there were not exactly two menus. The item's
        // centre is brought into view before the menu is asked for there.
        const auto menu = [](const QGraphicsItem& item, const QStringList& choices) {
            DialogAnswerer answers;
            for (const QString& choice : choices)
                answers.choose(choice);
            const QPointF at = item.sceneBoundingRect().center();
            canvas_input::show_around(at);
            canvas_input::context_menu(at);
            return answers.seen().size() == 2 ? answers.seen()[1].enabled_entries : QStringList();
        };
        GuiCircuit& canvas = ShownCircuit::canvas();
        // An input port may become an input column or a static port, an output port or a net only
        // an output column. These calls also change the sequence, which the checks further down
        // rely on.
        QCOMPARE(menu(*canvas.find_port("c"), {"Add to Test Sequence", "As input"}),
                 (QStringList{"As input", "As static port"}));
        QCOMPARE(menu(*canvas.find_port("w"), {"Add to Test Sequence", "As output"}), QStringList{"As output"});
        QCOMPARE(menu(*canvas.find_port("d"), {"Add to Test Sequence", "As static port"}),
                 (QStringList{"As input", "As static port"}));
        // The wire's upright piece: the piece at g.b runs under the gate,
        // which hides it.
        QCOMPARE(menu(*canvas.find_net("nb")->first_segment()->child(0), {"Add to Test Sequence", "As output"}),
                 QStringList{"As output"});
        // The input c went to the front, while w and then the net nb were appended to the outputs
        // in the order in which they were added.
        QCOMPARE(::inputs(), (QStringList{"c", "a", "b"}));
        QCOMPARE(::outputs(), (QStringList{"y", "z", "w", "#nb"}));
        QCOMPARE(Fixture::sequence().port_assignment(0).port_name(), std::string("d"));

        // The editor's models are cleared before the document drops the sequence, so that they
        // don't go on showing one that is gone.
        editor().clear_models();
        ShownCircuit::document().drop_test_sequence();
        DialogAnswerer answers;
        answers.choose("Add to Test Sequence");
        answers.dismiss();
        const QPointF at = canvas.find_port("c")->sceneBoundingRect().center();
        canvas_input::show_around(at);
        canvas_input::context_menu(at);
        // value(1) yields a default entry when only one menu was seen, so the check reads as no
        // enabled entries whether the submenu opened with all of them disabled or did not open at
        // all.
        QCOMPARE(answers.seen().value(1).enabled_entries, QStringList());
    }
};

// The include of the .moc file after this is needed because a class with Q_OBJECT is defined in a
// .cpp file; without it the class's meta-object code would be missing.
TAVRION_GUI_APP_TEST_MAIN(TestSequenceCommandsTest)
#include "TestSequenceCommandsTest.moc"
