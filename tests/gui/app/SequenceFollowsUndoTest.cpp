#include "Support/CanvasLookup.h"
#include "Support/ConsoleVerdict.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SequenceEditorFixture.h"
#include "Support/SharedCell.h"

#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "Support/CanvasInput.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

using Fixture = SequenceEditorFixture;

// y = not (a and b) xor c, through the net "mid" between g1 and g2.
const QByteArray circuit = "Pin Input a b c\n"
                           "Pin Output y\n"
                           "Unit And g1\n"
                           "Unit Inv g2\n"
                           "Unit Xor g3\n"
                           "Net na a g1.a\n"
                           "Net nb b g1.b\n"
                           "Net mid g1.out g2.in\n"
                           "Net ng g2.out g3.a\n"
                           "Net nc c g3.b\n"
                           "Net ny g3.out y\n";

// The same design with each net named after a port on it (the net at an
// output is often named so), or after a part: a column, static port or
// options line follows only an object of its own kind.
const QByteArray named_nets = "Pin Input a b c\n"
                              "Pin Output y mid\n"
                              "Unit And g1\n"
                              "Unit Inv g2\n"
                              "Unit Xor g3\n"
                              "Net a a g1.a\n"
                              "Net b b g1.b\n"
                              "Net mid g1.out g2.in mid\n"
                              "Net g1 g2.out g3.a\n"
                              "Net c c g3.b\n"
                              "Net y g3.out y\n";

// Every kind of entry that follows the circuit: a part's override, a static
// port, input and output columns, and a net column.
const QByteArray sequence = "g1(delay=7)\n"
                            "c = L\n"
                            "time a b ==(dT)=> y %mid\n"
                            "0   L L 50 H L\n"
                            "100 H L 50 H L\n"
                            "200 H H 50 L H\n";

const char* const untouched = "a b | y mid | c | g1";

// Entries of one name: two options lines for g1 (the later one holds), two
// static lines for c (the later one holds) and two columns of y. The check
// at 220 finds y as it was, as g1 takes 40 ns to follow, and c low: a run
// that kept only the first of either line fails there.
const QByteArray namesakes = "g1(delay=1)\n"
                             "g2(delay=2)\n"
                             "g1(delay=40)\n"
                             "c = H\n"
                             "c = L\n"
                             "time a b ==(dT)=> y %mid y\n"
                             "0   L L 100 H L H\n"
                             "200 H H 20 H L H\n"
                             "300 H H 50 L H L\n";

// A sub-circuit declared in the file and used twice, with entries naming
// inner objects of both instances: u2's input b is held high by a static
// line, so its output is not a.
const QByteArray shared_cell = QByteArray::fromStdString(cell_declaration + cell_used_twice);

const QByteArray shared_cell_sequence = "u1.n1(delay=4)\n"
                                        "u2.b = H\n"
                                        "time a b ==(dT)=> y1 y2 u1.g1.out %u2.mid u2.n1.out\n"
                                        "0   L L 50 H H L L H\n"
                                        "100 H L 50 H L L H L\n"
                                        "200 H H 50 L L H H L\n";

void trigger(const char* action)
{
    auto* found = GuiApp::instance()->get_main_window()->findChild<QAction*>(action);
    QVERIFY2(found, action);
    found->trigger();
}

// The names that follow the circuit: inputs | outputs | static ports |
// options lines.
QString names()
{
    const TestSequence& shown = Fixture::sequence();
    QStringList parts;
    QStringList list;
    for (const TestVectorField& input : shown.header()->inputs())
        list << QString::fromStdString(input.text);
    parts << list.join(' ');
    list.clear();
    for (const TestVectorField& output : shown.header()->outputs())
        list << QString::fromStdString(output.text);
    parts << list.join(' ');
    list.clear();
    for (const auto& assignment : shown.port_assignments())
        list << QString::fromStdString(assignment->port_name());
    parts << list.join(' ');
    list.clear();
    for (const auto& line : shown.component_options_list())
        list << QString::fromStdString(line->component_name());
    parts << list.join(' ');
    return parts.join(" | ").trimmed();
}

std::string sequence_text()
{
    return TestSequenceFileWriter().text(Fixture::sequence());
}

void select_and(const char* action, SelectableObject& item)
{
    item.set_selected(true);
    trigger(action);
}

// Whether the sequence is marked unsaved, and whether the editor's title
// shows it with its "*".
const QString unsaved = QStringLiteral("unsaved, title *");
const QString saved = QStringLiteral("saved, title without *");
QString mark()
{
    const TestSequenceEditor& editor = Fixture::editor();
    return QStringLiteral("%1, title %2")
        .arg(editor.is_modified() ? "unsaved" : "saved",
             editor.windowTitle().endsWith(QStringLiteral("*]")) ? "*" : "without *");
}

// "*" stands for any one name.
bool names_match(const QString& pattern)
{
    const QString expression =
        QRegularExpression::escape(pattern).replace(QStringLiteral("\\*"), QStringLiteral("\\w+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(names()).hasMatch();
}

// Both files saved as the menus save them; the console verifier's exit code
// on the pair, the number of mismatches.
int saved_pair_verifies(const Fixture& files)
{
    trigger("actionSave_Circuit");
    GuiApp::instance()->save_test_sequence();
    return console_mismatches(files.path("c.ctc"), files.path("s.tv"));
}

// A 4-bit net y and a 1-bit net w, and two ports that no net reaches: one
// of one bit and one of four, named as the caller says.
QByteArray nets_and_ports(const QByteArray& one_bit, const QByteArray& four_bits)
{
    return "Port Input 4 d\n"
           "Port Output 4 q\n"
           "Pin Input a\n"
           "Pin Output e\n"
           "Pin Output " + one_bit + "\n"
           "Port Output 4 " + four_bits + "\n"
           "Net y d q\n"
           "Net w a e\n";
}

const QByteArray net_columns = "time d a ==(dT)=> %y %w\n"
                               "0   5 L 10 5 L\n"
                               "100 A H 10 A H\n"
                               "200 3 L 10 3 L\n";

// The net columns %y and %w as the grid has them: the cells shown, whether
// a value as wide as the net is taken, and the refusal of a wider one.
QStringList net_columns_in_the_grid()
{
    TestVectorTableModel& grid = *Fixture::editor().test_vector_model();
    QStringList columns;
    const struct {
        int column;
        QString fitting;
        QString wider;
    } checks[] = {{4, "F", "1F"}, {5, "H", "HL"}};
    for (const auto& check : checks) {
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            cells << grid.cell_text(row, check.column);
        const std::optional<Refusal> refused = grid.cell_refusal(grid.index(0, check.column), check.wider);
        columns << QStringLiteral("%1 | %2 %3 | %4")
                       .arg(cells.join(' '), grid.accepts_cell_text(check.column, check.fitting) ? "takes" : "refuses",
                            check.fitting,
                            refused ? QString::fromStdString(refused->text).section(". ", 0, 0) : "takes it");
    }
    return columns;
}

} // namespace

class SequenceFollowsUndoTest : public QObject {
    Q_OBJECT
private slots:
    // Each edit of the circuit changes the sequence as it follows; each undo
    // gives the sequence back as it stood (unmarked, and saved with the
    // circuit it verifies against); each redo takes it again. A rename that
    // the sequence follows is saved with the circuit, and the pair verifies.
    void undo_and_redo_give_back_and_take_again_what_the_sequence_followed_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QByteArray>("design");
        QTest::addColumn<QByteArray>("tests");
        QTest::newRow("delete g1") << "delete g1" << 1 << "a b | y | c |" << circuit << sequence;
        // The last input stays (a header without inputs does not read back),
        // whichever port went last.
        QTest::newRow("select all, delete") << "delete all" << 1 << "* |  |  |" << circuit << sequence;
        QTest::newRow("rename g1 to g9") << "rename part g1 g9" << 1 << "a b | y mid | c | g9" << circuit << sequence;
        QTest::newRow("delete port c") << "delete c" << 1 << "a b | y mid |  | g1" << circuit << sequence;
        // The pasted part is a new one: only the cut's undo brings them back.
        QTest::newRow("cut g1, paste it") << "cut g1" << 2 << "a b | y | c |" << circuit << sequence;
        QTest::newRow("rename port y to y2") << "rename port y y2" << 1 << "a b | y2 mid | c | g1" << circuit << sequence;
        QTest::newRow("rename net mid to mid2") << "rename net mid mid2" << 1 << "a b | y mid2 | c | g1" << circuit << sequence;
        QTest::newRow("rename port y to y2, its net named y")
            << "rename port y y2" << 1 << "a b | y2 mid | c | g1" << named_nets << sequence;
        QTest::newRow("rename net mid to mid2, a port named mid")
            << "rename net mid mid2" << 1 << "a b | y mid2 | c | g1" << named_nets << sequence;
        QTest::newRow("rename port c to c2, its net named c")
            << "rename port c c2" << 1 << "a b | y mid | c2 | g1" << named_nets << sequence;
        QTest::newRow("rename g1 to g9, a net named g1")
            << "rename part g1 g9" << 1 << "a b | y mid | c | g9" << named_nets << sequence;
        // Every entry of a name comes back in its place, with its values.
        QTest::newRow("delete g1, two lines of it")
            << "delete g1" << 1 << "a b | y y | c c | g2" << circuit << namesakes;
        QTest::newRow("cut g1, two lines of it, paste it")
            << "cut g1" << 2 << "a b | y y | c c | g2" << circuit << namesakes;
        QTest::newRow("delete port y, two columns of it")
            << "delete y" << 1 << "a b | mid | c c | g1 g2 g1" << circuit << namesakes;
        QTest::newRow("delete port c, two lines of it")
            << "delete c" << 1 << "a b | y mid y |  | g1 g2 g1" << circuit << namesakes;
        QTest::newRow("rename g1 to g9, two lines of it")
            << "rename part g1 g9" << 1 << "a b | y mid y | c c | g9 g2 g9" << circuit << namesakes;
    }
    void undo_and_redo_give_back_and_take_again_what_the_sequence_followed()
    {
        QFETCH(QString, edit);
        QFETCH(int, steps);
        QFETCH(QString, after);
        QFETCH(QByteArray, design);
        QFETCH(QByteArray, tests);
        Fixture files(design, tests);
        const std::string original = sequence_text();
        const QString untouched_names = names();
        QCOMPARE(saved_pair_verifies(files), 0);

        if (edit == "delete g1") {
            select_and("actionDelete", canvas_lookup::node("g1"));
        } else if (edit == "delete all") {
            trigger("actionSelect_All");
            trigger("actionDelete");
        } else if (edit.startsWith("rename")) {
            canvas_lookup::rename(edit);
        } else if (edit.startsWith("delete ")) {
            select_and("actionDelete", canvas_lookup::port(edit.mid(7).toUtf8().constData()));
        } else {
            select_and("actionCut", canvas_lookup::node("g1"));
            trigger("actionPaste");
            QVERIFY(ShownCircuit::circuit().find_component("g1"));
        }
        QVERIFY2(names_match(after), qPrintable(names()));
        QCOMPARE(mark(), unsaved);
        const std::string edited = sequence_text();

        for (int step = 0; step < steps; ++step)
            trigger("actionUndo");
        QCOMPARE(names(), untouched_names);
        QCOMPARE(sequence_text(), original);
        QCOMPARE(mark(), saved);

        for (int step = 0; step < steps; ++step)
            trigger("actionRedo");
        QVERIFY2(names_match(after), qPrintable(names()));
        QCOMPARE(sequence_text(), edited);
        QCOMPARE(mark(), unsaved);
        // What the user would save now verifies where the sequence followed
        // a rename, as it did before the edit.
        if (edit.startsWith("rename"))
            QCOMPARE(saved_pair_verifies(files), 0);

        for (int step = 0; step < steps; ++step)
            trigger("actionUndo");
        QCOMPARE(sequence_text(), original);
        // Saved after the rename, the file holds the renamed sequence now.
        QCOMPARE(mark(), edit.startsWith("rename") ? unsaved : saved);
        QCOMPARE(saved_pair_verifies(files), 0);
        QFile file(files.path("s.tv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), original);
        QCOMPARE(mark(), saved);
    }

    // A rename inside one instance of a sub-circuit changes its type, and
    // with it every instance: the entries naming that object in any of them
    // follow, also once the history went back and forth at the top; the
    // saved pair verifies, as it did before.
    void a_rename_inside_one_instance_follows_in_every_instance_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("after");
        QTest::newRow("part of u1")
            << "u1: rename part n1 inv1" << "a b | y1 y2 u1.g1.out u2.mid u2.inv1.out | u2.b | u1.inv1";
        QTest::newRow("part of u2")
            << "u2: rename part g1 and1" << "a b | y1 y2 u1.and1.out u2.mid u2.n1.out | u2.b | u1.n1";
        QTest::newRow("net of u1")
            << "u1: rename net mid m2" << "a b | y1 y2 u1.g1.out u2.m2 u2.n1.out | u2.b | u1.n1";
        QTest::newRow("port of u1") << "u1: rename port b bb" << "a b | y1 y2 u1.g1.out u2.mid u2.n1.out | u2.bb | u1.n1";
        QTest::newRow("part of u1, again after undo and redo at the top")
            << "u1: rename part n1 inv1, up, undo, redo, u1: rename part inv1 inv2"
            << "a b | y1 y2 u1.g1.out u2.mid u2.inv2.out | u2.b | u1.inv2";
    }
    void a_rename_inside_one_instance_follows_in_every_instance()
    {
        QFETCH(QString, edit);
        QFETCH(QString, after);
        Fixture files(shared_cell, shared_cell_sequence);
        QCOMPARE(saved_pair_verifies(files), 0);
        const std::string original = sequence_text();
        MainWindow& window = *GuiApp::instance()->get_main_window();
        int edits = 0;
        for (const QString& step : edit.split(QStringLiteral(", "))) {
            if (step == "up") {
                window.leave_sub_circuit();
            } else if (step == "undo" || step == "redo") {
                trigger(step == "undo" ? "actionUndo" : "actionRedo");
            } else {
                window.enter_sub_circuit(step.section(':', 0, 0).toStdString());
                canvas_lookup::rename(step.section(": ", 1));
                ++edits;
            }
        }
        QCOMPARE(names(), after);
        const std::string edited = sequence_text();
        QCOMPARE(saved_pair_verifies(files), 0);

        for (int step = 0; step < edits; ++step)
            trigger("actionUndo");
        QCOMPARE(sequence_text(), original);
        for (int step = 0; step < edits; ++step)
            trigger("actionRedo");
        QCOMPARE(sequence_text(), edited);
        while (!ShownCircuit::document().is_at_root())
            window.leave_sub_circuit();
        QCOMPARE(saved_pair_verifies(files), 0);
    }

    // Undo gives back the sequence as it was, entries that named nothing
    // before the edit included; redo as it was after. Lines that named
    // nothing find the renamed part afterwards, and keep their names.
    void undo_gives_back_entries_that_named_nothing()
    {
        Fixture files(shared_cell, "u7.n1(delay=5)\n"
                                   "u2.n1(delay=4)\n"
                                   "u7.b = H\n"
                                   "u2.b = H\n"
                                   "time a b ==(dT)=> u7.g1.out u2.g1.out y1\n"
                                   "0 L L 50 L L H\n");
        const std::string original = sequence_text();
        canvas_lookup::rename_to(canvas_lookup::node("u2"), QStringLiteral("u7"));
        QCOMPARE(names(), QString("a b | u7.g1.out u7.g1.out y1 | u7.b u7.b | u7.n1 u7.n1"));
        const std::string edited = sequence_text();
        for (int round = 0; round < 2; ++round) {
            trigger("actionUndo");
            QCOMPARE(sequence_text(), original);
            trigger("actionRedo");
            QCOMPARE(sequence_text(), edited);
        }
    }

    // A net column is the net's, whatever port shares its name: at load,
    // after the renames that make or end the namesakes, and after their
    // undo, which builds the circuit anew.
    void a_net_column_keeps_its_nets_width_beside_a_port_of_its_name_data()
    {
        QTest::addColumn<QByteArray>("design");
        QTest::addColumn<QStringList>("renames");
        QTest::newRow("namesakes at load") << nets_and_ports("y", "w")
                                           << QStringList{"rename port y p", "rename port w r"};
        QTest::newRow("namesakes by renames") << nets_and_ports("p", "r")
                                              << QStringList{"rename port p y", "rename port r w"};
    }
    void a_net_column_keeps_its_nets_width_beside_a_port_of_its_name()
    {
        QFETCH(QByteArray, design);
        QFETCH(QStringList, renames);
        const QStringList expected{
            "LHLH HLHL LLHH | takes F | '1F' is not a value of 'y', which is 4 bits wide",
            "L H L | takes H | 'HL' is not a value of 'w', which is 1 bit wide",
        };
        Fixture files(design, net_columns);
        QCOMPARE(net_columns_in_the_grid(), expected);
        const auto has_port = [](const QString& name) {
            return ShownCircuit::document().get_root_circuit()->find_port_by_path(name.toStdString()) != nullptr;
        };
        for (const QString& edit : renames) {
            canvas_lookup::rename(edit);
            QVERIFY(has_port(edit.section(' ', 3)));
            QCOMPARE(net_columns_in_the_grid(), expected);
        }
        for (int step = 0; step < renames.size(); ++step) {
            trigger("actionUndo");
            QCOMPARE(net_columns_in_the_grid(), expected);
        }
        QVERIFY(has_port(renames[0].section(' ', 2, 2)));
    }

    // Undo gives back only what the edit took: a cell typed and a vector
    // added since stay, the columns come back to their own vectors, and the
    // mark says whether the sequence differs from the file it was last saved
    // to, whichever side of the edit that was.
    void what_was_typed_since_the_edit_stays()
    {
        Fixture files(circuit, sequence);
        select_and("actionDelete", canvas_lookup::node("g1"));
        TestVectorTableModel& grid = *Fixture::editor().test_vector_model();
        QVERIFY(grid.setData(grid.index(0, 1), QStringLiteral("H")));
        QVERIFY(grid.insert_vector(1));

        trigger("actionUndo");
        QCOMPARE(names(), QString(untouched));
        QStringList rows;
        for (const auto& vector : Fixture::sequence().vectors())
            rows << QString::fromStdString(vector->input(0).text + vector->output(0).text + vector->output(1).text);
        QCOMPARE(rows, (QStringList{"HHL", "HHU", "HHL", "HLH"}));
        QVERIFY(Fixture::editor().is_modified());

        GuiApp::instance()->save_test_sequence();
        QVERIFY(!Fixture::editor().is_modified());
        trigger("actionRedo");
        QVERIFY(Fixture::editor().is_modified());
        trigger("actionUndo");
        QVERIFY(!Fixture::editor().is_modified());
    }

    // The user's own edit of the sequence is unsaved whatever the circuit's
    // edits and their undo do to the sequence besides, and Quit asks.
    void the_users_own_edit_stays_unsaved_through_an_edit_that_the_sequence_follows()
    {
        Fixture files(circuit, sequence);
        TestVectorTableModel& grid = *Fixture::editor().test_vector_model();
        QVERIFY(grid.setData(grid.index(0, 1), QStringLiteral("H")));
        QCOMPARE(mark(), unsaved);
        canvas_lookup::rename("rename port y y2");
        QCOMPARE(names(), QString("a b | y2 mid | c | g1"));
        QCOMPARE(mark(), unsaved);
        trigger("actionUndo");
        QCOMPARE(names(), QString(untouched));
        QCOMPARE(mark(), unsaved);
        trigger("actionRedo");
        QCOMPARE(mark(), unsaved);
        trigger("actionUndo");
        QCOMPARE(mark(), unsaved);

        DialogAnswerer answers;
        answers.press("Cancel");
        trigger("actionQuit");
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Save test sequence changes"));
    }

    // A new edit after an undo drops the undone edit's redo, and nothing
    // before it: what that undo gave back stays through the new edit, its
    // undo and its redo.
    void a_new_edit_after_an_undo_keeps_what_the_undo_gave_back()
    {
        Fixture files(circuit, sequence);
        select_and("actionDelete", canvas_lookup::node("g1"));
        trigger("actionUndo");
        QCOMPARE(names(), QString(untouched));
        canvas_lookup::rename("rename port c c2");
        QCOMPARE(names(), QString("a b | y mid | c2 | g1"));
        trigger("actionUndo");
        QCOMPARE(names(), QString(untouched));
        trigger("actionRedo");
        QCOMPARE(names(), QString("a b | y mid | c2 | g1"));
        QVERIFY(!ShownCircuit::document().can_redo());
    }

    // A column the user added for a port that an edit made goes with the
    // edit's undo, and its redo brings it back as it was.
    void a_column_for_a_port_an_edit_made_comes_back_with_its_redo()
    {
        Fixture files(circuit, sequence);
        select_and("actionCut", canvas_lookup::node("g1"));
        trigger("actionPaste");
        Port* made = ShownCircuit::document().get_root_circuit()->find_port_by_path("g1.out");
        QVERIFY(made);
        GuiApp::instance()->add_port_to_sequence("g1.out", made, true);
        Fixture::sequence().vector(2).set_output_value(1, "H");
        QCOMPARE(names(), QString("a b | y g1.out | c |"));
        const std::string added = sequence_text();

        trigger("actionUndo");
        QCOMPARE(names(), QString("a b | y | c |"));
        trigger("actionRedo");
        QCOMPARE(names(), QString("a b | y g1.out | c |"));
        QCOMPARE(sequence_text(), added);
    }

    // A name that a .tv file cannot hold is not taken: the line keeps its
    // name as a column does, and a run names what is missing.
    void a_line_keeps_its_name_when_the_file_cannot_hold_the_new_one_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("static port") << "rename port c c[0]";
        QTest::newRow("options line") << "rename part g1 g1-x";
    }
    void a_line_keeps_its_name_when_the_file_cannot_hold_the_new_one()
    {
        QFETCH(QString, edit);
        Fixture files(circuit, sequence);
        const std::string original = sequence_text();
        canvas_lookup::rename(edit);
        QCOMPARE(names(), QString(untouched));
        QCOMPARE(sequence_text(), original);
        QCOMPARE(mark(), saved);
    }

    // Moving a part changes nothing that the sequence names, its net column
    // included: the sequence keeps no step, and the run's results stay.
    void a_part_moved_keeps_the_sequence_and_the_results()
    {
        Fixture files(circuit, sequence);
        SimulationControl& panel = *GuiApp::instance()->get_simulation_control();
        QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
        panel.start_simulation(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        const int end = ShownCircuit::document().get_time_keeper().get_end_time();
        QVERIFY(end > 0);
        const std::string original = sequence_text();

        GuiNode& part = canvas_lookup::node("g2");
        const QPointF from = part.sceneBoundingRect().center();
        canvas_input::show_around(from);
        canvas_input::drag(from, from + QPointF(40, 30));
        QVERIFY(part.sceneBoundingRect().center() != from);
        QVERIFY(ShownCircuit::document().can_undo());
        QCOMPARE(sequence_text(), original);
        QCOMPARE(mark(), saved);
        QCOMPARE(ShownCircuit::document().get_time_keeper().get_end_time(), end);
    }
};

TAVRION_GUI_APP_TEST_MAIN(SequenceFollowsUndoTest)
#include "SequenceFollowsUndoTest.moc"
