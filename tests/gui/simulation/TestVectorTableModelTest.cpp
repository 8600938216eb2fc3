/*
 * Tests the table model behind the grid of test vectors inside the running application: its
 * editing operations, cells, headers, colours and refusals. Typically a test builds a Loaded,
 * which opens a circuit from text and then a sequence for it, calls the model, and compares the
 * stored sequence, the editor's modified flag, the model's signals and the message boxes with what
 * is expected. Slots ending in _data supply the rows that the slot of the same name fetches. The
 * model and panel are shared between tests, so Loaded resets them when it goes out of scope. Runs
 * that must stand still at a certain time are held by a RunGate.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/RunGate.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"
#include "simulation/TestVectorValueValidator.h"
#include "document/VerificationIssueList.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCheckBox>
#include <QFont>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// This and the accessors below look their object up on each call instead of keeping a reference,
// so a test gets the current one after it has opened another circuit or sequence. They dereference
// without a check and so need the application and its document to exist.
GuiApp& app()
{
    return *GuiApp::instance();
}

TestSequenceEditor& editor()
{
    return *app().get_test_sequence_editor();
}

TestVectorTableModel& model()
{
    return *editor().test_vector_model();
}

SimulationControl& panel()
{
    return *app().get_simulation_control();
}

TestSequence& sequence()
{
    return *ShownCircuit::document().get_test_sequence();
}

LaidOutCircuit& root()
{
    return *ShownCircuit::document().get_root_circuit();
}

// Times and comments of the vectors, "time:comment" each.
QStringList rows()
{
    QStringList list;
    // Reads the stored sequence and not the model's cells, so a test sees what was really changed.
    // A vector without a comment leaves a trailing colon: time 200 gives "200:".
    for (int row = 0; row < sequence().vector_count(); ++row)
        list << QString::number(sequence().vector(row).time()) + ":" +
                    QString::fromStdString(sequence().vector(row).comment_text());
    return list;
}

QStringList names(const std::vector<TestVectorField>& fields)
{
    return ShownCircuit::texts(fields);
}

// The background colour of a cell as 0xRRGGBB, or -1 for none.
int colour(int row, int column)
{
    // The alpha byte is masked off: an opaque 0xFFBCC6 comes from rgb() as 0xFFFFBCC6, which would
    // not match the expected values. What is left lies between 0 and 0xFFFFFF, so -1 cannot be
    // mistaken for a colour.
    const QVariant brush = model().data(model().index(row, column), Qt::BackgroundRole);
    return brush.isValid() ? int(brush.value<QBrush>().color().rgb() & 0xFFFFFF) : -1;
}

// Does for a column's header what colour() does for a cell, with the same mask and the same -1
// when the model gives no background.
int header_colour(int column)
{
    const QVariant brush = model().headerData(column, Qt::Horizontal, Qt::BackgroundRole);
    return brush.isValid() ? int(brush.value<QBrush>().color().rgb() & 0xFFFFFF) : -1;
}

// The widths matter to the tests: a has 2 bits, b and y have one, q has 8. A sequence need not
// name all of these ports; several tests leave out b or q.
const QByteArray two_inputs = "Port Input 2 a\n"
                              "Pin Input b\n"
                              "Pin Output y\n"
                              "Port Output 8 q\n";

// A circuit with its sequence loaded as the Open actions leave them, the
// sequence unmodified.
class Loaded : public ShownCircuit {
public:
    // The circuit is opened before the sequence, so that the names in the sequence's header have
    // ports and nets to be matched with.
    Loaded(const QByteArray& circuit, const QByteArray& text)
    {
        open(circuit);
        app().load_test_sequence(write("s.tv", text));
        // Starts the flag at false, so that a later is_modified() tells only of what the test
        // itself did.
        editor().set_modified(false);
    }
    // Runs before the destructor of ShownCircuit, so the run has ended and the model is reset
    // while the base class still stands.
    ~Loaded()
    {
        // The run is stopped first, since its worker reads the sequence. The two settings after it
        // live in the shared model and would otherwise reach the next test: a time adjustment
        // still switched on, or a pointer to an issue of this test's document.
        panel().stop_and_wait();
        model().set_adjust_time(false);
        model().set_highlighted_issue(nullptr);
    }
};

const QByteArray and_gate = "Pin Input a b\n"
                            "Pin Output y\n"
                            "Unit And g\n"
                            "Net na a g.a\n"
                            "Net nb b g.b\n"
                            "Net ny g.out y\n";
// One mismatch, at check time 110; the last vector's check time lies past
// the last thing that happens in the circuit.
const QByteArray one_wrong = "time a b ==(dT)=> y\n"
                             "0 L L 10 L\n"
                             "100 H H 10 L\n"
                             "200 H L 10 L\n"
                             "300 H H 10 H\n";

} // namespace

// Each data row runs as a test of its own, with init() before it and cleanup() after it, so no row
// may rely on what an earlier one left in the model.
class TestVectorTableModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QAbstractItemModelTester> tester;

private slots:
    // Qt's model signals such as headerDataChanged carry a Qt::Orientation, which has to be a
    // registered meta type where arguments are handled as QVariants.
    void initTestCase() { qRegisterMetaType<Qt::Orientation>(); }
    // The tester listens to the model's signals and checks that they keep to Qt's rules for item
    // models; in QtTest mode a breach fails the running test. It is attached before the test opens
    // its circuit, so it watches the loading too.
    void init()
    {
        tester = std::make_unique<QAbstractItemModelTester>(&model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // The locals of the test, Loaded among them, are destroyed before this, so the tester has also
    // seen what their destructors do to the model.
    void cleanup() { tester.reset(); }

    // The expected list holds the "time:comment" strings that rows() returns; the comments A, B
    // and C show which vector ended up where. The row value plays no part for "append", which
    // takes none.
    void vector_operations_data()
    {
        QTest::addColumn<QByteArray>("vectors");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QStringList>("expected");
        const QByteArray three = "0 H L 0 L # A\n100 H H 0 L # B\n300 L H 0 L # C\n";
        // Without adjustment the new vector goes midway between its neighbours, (100 + 300) / 2 =
        // 200, and the others keep their times.
        QTest::newRow("insert halfway") << three << "insert" << 2 << false
                                        << QStringList{"0:A", "100:B", "200:", "300:C"};
        // With adjustment the gap before row 2, 300 - 100 = 200, is opened a second time: the new
        // vector takes 300 and C moves on by 200 to 500.
        QTest::newRow("insert with adjustment") << three << "insert" << 2 << true
                                                << QStringList{"0:A", "100:B", "300:", "500:C"};
        // A single vector has no gap to repeat, so the new one follows by 100: 40 + 100 = 140.
        QTest::newRow("append after one") << QByteArray("40 H L 0 L # A\n") << "append" << 0 << false
                                          << QStringList{"40:A", "140:"};
        // The last gap is repeated: 250 - 0 = 250, so the new vector comes at 250 + 250 = 500.
        QTest::newRow("append one gap on") << QByteArray("0 H L 0 L # A\n250 H L 0 L # B\n") << "append" << 0
                                           << false << QStringList{"0:A", "250:B", "500:"};
        QTest::newRow("remove") << three << "remove" << 1 << false << QStringList{"0:A", "300:C"};
        // The vectors behind the removed one move up by the gap that followed it: C goes from 300
        // to 300 - (300 - 100) = 100. Behind the last vector, as in the next row, there is nothing
        // to move.
        QTest::newRow("remove with adjustment") << three << "remove" << 1 << true << QStringList{"0:A", "100:C"};
        QTest::newRow("remove the last with adjustment") << three << "remove" << 2 << true
                                                         << QStringList{"0:A", "100:B"};
        // The times stay with their rows and only the contents change places: C moves to row 1 and
        // takes time 100, B gets 300. The times therefore stay in ascending order.
        QTest::newRow("move up") << three << "up" << 2 << false << QStringList{"0:A", "100:C", "300:B"};
        QTest::newRow("move down") << three << "down" << 0 << false << QStringList{"0:B", "100:A", "300:C"};
        QTest::newRow("move the first up") << three << "up" << 0 << false << QStringList{"0:A", "100:B", "300:C"};
        QTest::newRow("move the last down") << three << "down" << 2 << false
                                            << QStringList{"0:A", "100:B", "300:C"};
        // Times saturate at the largest stop time instead of wrapping.
        QTest::newRow("append past the largest time")
            << QByteArray("0 H L 0 L # A\n2000000000 H L 0 L # B\n") << "append" << 0 << false
            << QStringList{"0:A", "2000000000:B", "2147483646:"};
        // B and C would move on by 2000000000, to 4000000000 and 4100000000. B stops at the limit
        // 2147483646. C has a delta time of 5, and as its check time must stay within the limit
        // too, it stops at 2147483646 - 5 = 2147483641, which is before B.
        QTest::newRow("adjust past the largest time")
            << QByteArray("0 H L 0 L # A\n2000000000 H L 0 L # B\n2100000000 H L 5 L # C\n") << "insert" << 1
            << true << QStringList{"0:A", "2000000000:", "2147483646:B", "2147483641:C"};
    }
    void vector_operations()
    {
        QFETCH(QByteArray, vectors);
        QFETCH(QString, operation);
        QFETCH(int, row);
        QFETCH(bool, adjust);
        QFETCH(QStringList, expected);
        Loaded loaded(two_inputs, "time a b ==(dT)=> y\n" + vectors);
        model().set_adjust_time(adjust);
        // The signal sent before the move is the one recorded, because it names the destination in
        // the row numbers that hold before anything has moved.
        QSignalSpy moves(&model(), &QAbstractItemModel::rowsAboutToBeMoved);
        const QStringList before = rows();

        bool changed = false;
        if (operation == "insert")
            changed = model().insert_vector(row);
        else if (operation == "append")
            changed = model().append_vector();
        else if (operation == "remove")
            changed = model().remove_vector(row);
        else if (operation == "up")
            changed = model().move_vector_up(row);
        else
            changed = model().move_vector_down(row);

        QCOMPARE(rows(), expected);
        // An operation that has nothing to do, such as moving the first vector up, must return
        // false, and by the next line it must also leave the sequence unmodified.
        QCOMPARE(changed, before != expected);
        QCOMPARE(editor().is_modified(), changed);
        QCOMPARE(model().rowCount(), expected.size());
        if (changed && (operation == "up" || operation == "down")) {
            QCOMPARE(moves.count(), 1);
            // Qt names the row the moved one goes before.
            QCOMPARE(moves[0][4].toInt(), operation == "up" ? row - 1 : row + 2);
        }
    }

    // A new vector keeps what its neighbours share; an appended one copies
    // the last; the first one of an empty sequence is all "U".
    void new_vectors_take_their_cells_from_their_neighbours()
    {
        Loaded loaded(two_inputs, "time a b ==(dT)=> y q\n0 HL L 0 L HHHH\n100 HL H 0 H HHHH\n");
        // Column a is HL in both neighbours and stays HL; b is L above and H below, so it becomes
        // U. In the outputs y differs in the same way and q is HHHH in both.
        model().insert_vector(1);
        QCOMPARE(names(sequence().vector(1).inputs()), (QStringList{"HL", "U"}));
        QCOMPARE(names(sequence().vector(1).outputs()), (QStringList{"U", "HHHH"}));
        // The insertion has made three vectors, so the appended one is row 3 and copies row 2, the
        // vector loaded as the second.
        model().append_vector();
        QCOMPARE(names(sequence().vector(3).inputs()), (QStringList{"HL", "H"}));
        QCOMPARE(names(sequence().vector(3).outputs()), (QStringList{"H", "HHHH"}));

        // Refused while vectors exist; it succeeds below only after the loop has removed them all.
        // The new vector then starts at time 0.
        QVERIFY(!model().insert_first_vector());
        while (model().rowCount() > 0)
            model().remove_vector(0);
        QVERIFY(model().insert_first_vector());
        QCOMPARE(rows(), QStringList{"0:"});
        QCOMPARE(names(sequence().vector(0).inputs()), (QStringList{"U", "U"}));
        QCOMPARE(names(sequence().vector(0).outputs()), (QStringList{"U", "U"}));
    }

    // For this sequence the columns are 0 time, 1 a, 2 b, 3 delta time, 4 y, 5 q and 6 comment.
    // Rows that expect the unchanged lists are moves that must be refused: at the edge of a group,
    // or of a column that is no signal.
    void signal_columns_move_only_within_their_group_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        const QStringList ins{"a", "b"};
        const QStringList outs{"y", "q"};
        QTest::newRow("first input left") << true << 1 << ins << outs;
        QTest::newRow("second input left") << true << 2 << QStringList{"b", "a"} << outs;
        QTest::newRow("first input right") << false << 1 << QStringList{"b", "a"} << outs;
        QTest::newRow("last input right") << false << 2 << ins << outs;
        QTest::newRow("delta time left") << true << 3 << ins << outs;
        // Column 4 is the first output and its left neighbour is the delta time, so moving it
        // would carry y out of the outputs.
        QTest::newRow("first output left") << true << 4 << ins << outs;
        QTest::newRow("last output left") << true << 5 << ins << QStringList{"q", "y"};
        QTest::newRow("first output right") << false << 4 << ins << QStringList{"q", "y"};
        QTest::newRow("last output right") << false << 5 << ins << outs;
        QTest::newRow("time right") << false << 0 << ins << outs;
        QTest::newRow("comment left") << true << 6 << ins << outs;
    }
    void signal_columns_move_only_within_their_group()
    {
        QFETCH(bool, left);
        QFETCH(int, column);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        Loaded loaded(two_inputs, "time a b ==(dT)=> y q\n0 HL L 5 H 01\n");
        // Counts the completed column moves: a move that is done must be announced exactly once,
        // and a refused one not at all.
        QSignalSpy moves(&model(), &QAbstractItemModel::columnsMoved);

        const bool moved = left ? model().move_signal_left(column) : model().move_signal_right(column);

        const TestVectorHeader& header = *sequence().header();
        QCOMPARE(names(header.inputs()), inputs);
        QCOMPARE(names(header.outputs()), outputs);
        // The expectation is worked out from the lists: if both are still in the loaded order, the
        // move must return false, send no signal and leave the sequence unmodified.
        const bool changed = inputs != QStringList{"a", "b"} || outputs != QStringList{"y", "q"};
        QCOMPARE(moved, changed);
        QCOMPARE(moves.count(), changed ? 1 : 0);
        QCOMPARE(editor().is_modified(), changed);
        // The cells went with their columns.
        const QString a_cell = QString::fromStdString(sequence().vector(0).inputs()[inputs.indexOf("a")].text);
        QCOMPARE(a_cell, QString("HL"));
    }

    // Each row names a call that must fail, the name it is given and the exact title and text of
    // the box that explains it. The removal takes no name.
    void the_last_input_and_names_the_file_cannot_carry_are_refused_in_a_box_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("last input") << "remove" << "" << "Signal Remove Error"
                                    << "A test sequence needs at least one input.";
        QTest::newRow("separator") << "insert" << "=>" << "Signal Add Error"
                                   << "The name '=>' cannot head a column of a test sequence file: it is the file's "
                                      "separator of inputs and outputs.";
        QTest::newRow("delta-time separator") << "insert" << "==(dT)=>" << "Signal Add Error"
                                              << "The name '==(dT)=>' cannot head a column of a test sequence file: "
                                                 "it is the file's separator of inputs and outputs.";
        QTest::newRow("net marker") << "insert" << "%n" << "Signal Add Error"
                                    << "The name '%n' cannot head a column of a test sequence file: a name there "
                                       "cannot begin with '%'.";
        QTest::newRow("port as input") << "port" << "=a" << "Port Add Error"
                                       << "The name '=a' cannot head a column of a test sequence file: a name there "
                                          "cannot begin with '='.";
    }
    void the_last_input_and_names_the_file_cannot_carry_are_refused_in_a_box()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The circuit really has a pin called "=a", so in the port case the port is found and it
        // is the name alone that is refused. Column 1 is a, the only input.
        Loaded loaded("Pin Input a =a\nPin Output y\n", "time a ==(dT)=> y\n0 H 0 L\n");
        const std::string path = name.toStdString();
        // The answerer is given its button before the call, so that it is ready for the box when
        // that appears.
        DialogAnswerer answerer;
        answerer.press("OK");
        bool changed = true;
        if (operation == "remove")
            changed = model().remove_signal(1);
        else if (operation == "insert")
            changed = model().insert_signal(1, path, false);
        else
            changed = model().add_port_signal(1, path, root().find_port_by_path(path));

        QVERIFY(!changed);
        // The box comes once the call has returned.
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, title);
        QCOMPARE(answerer.seen()[0].text, text);
        // A refusal must leave the header as it was loaded, without a half-added column.
        QCOMPARE(names(sequence().header()->inputs()), QStringList{"a"});
        QCOMPARE(names(sequence().header()->outputs()), QStringList{"y"});
        QVERIFY(!editor().is_modified());
    }

    // The sequence has two columns bound to input ports, a and b, one input called ghost that the
    // circuit does not have, an output y and the net bus, marked with '%' in the file.
    void columns_follow_the_circuit_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("input renamed") << "rename a" << QStringList{"a2", "b", "ghost"} << QStringList{"y", "bus"};
        QTest::newRow("output renamed") << "rename y" << QStringList{"a", "b", "ghost"} << QStringList{"y2", "bus"};
        QTest::newRow("net renamed") << "rename bus" << QStringList{"a", "b", "ghost"} << QStringList{"y", "bus2"};
        QTest::newRow("input removed") << "remove a" << QStringList{"b", "ghost"} << QStringList{"y", "bus"};
        QTest::newRow("output removed") << "remove y" << QStringList{"a", "b", "ghost"} << QStringList{"bus"};
        // What the file could not carry, and what was never bound, stay.
        QTest::newRow("renamed beyond the file") << "rename a to =a" << QStringList{"a", "b", "ghost"}
                                                 << QStringList{"y", "bus"};
    }
    void columns_follow_the_circuit()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        // The net bus is driven by the port b, so renaming the net must change only the %bus
        // column and leave column b alone.
        Loaded loaded("Pin Input a b\nPin Output y\nUnit Inv g\nNet bus b g.in\n",
                      "time a b ghost ==(dT)=> y %bus\n0 H L H 0 L L\n");
        LaidOutCircuit& circuit = root();
        // A port is renamed on the port itself, a net through its circuit. The last branch serves
        // "remove a" and "remove y": mid(7) skips the seven characters of "remove " and leaves the
        // port's name.
        ShownCircuit::edit([&] {
            if (change == "rename a")
                circuit.find_port_by_path("a")->set_name("a2");
            else if (change == "rename y")
                circuit.find_port_by_path("y")->set_name("y2");
            else if (change == "rename bus")
                circuit.rename_net(circuit.find_net_by_path("bus"), "bus2");
            else if (change == "rename a to =a")
                circuit.find_port_by_path("a")->set_name("=a");
            else
                circuit.remove_port(circuit.find_port_by_path(change.mid(7).toLatin1().constData()));
        });

        QCOMPARE(names(sequence().header()->inputs()), inputs);
        QCOMPARE(names(sequence().header()->outputs()), outputs);
        // The grid shows the sequence as it now is, and a rename, which the
        // file must be saved to carry, marks it as a removal does.
        QStringList titles;
        // Starts behind the time column; the two tests in the loop leave out the delta time and
        // the comment. column_title() gives the plain name, so the net appears here as bus.
        for (int column = 1; column < model().columnCount(); ++column)
            if (model().is_input_column(column) || model().is_output_column(column))
                titles << QString::fromStdString(model().column_title(column));
        QCOMPARE(titles, inputs + outputs);
        // Only the row "renamed beyond the file" expects both lists as loaded, and there the
        // sequence must stay unmodified although the port's name in the circuit has changed.
        const bool changed = inputs != QStringList{"a", "b", "ghost"} || outputs != QStringList{"y", "bus"};
        QCOMPARE(editor().is_modified(), changed);
    }

    // The run then names the missing port; a header without inputs would
    // not read back.
    void the_last_input_stays_when_its_port_goes()
    {
        Loaded loaded("Pin Input a\nPin Output y\n", "time a ==(dT)=> y\n0 H 0 L\n");
        // Removes the only port that the header's inputs are bound to; column a must stay, and
        // because nothing in the sequence changes, the flag must stay false as well.
        ShownCircuit::edit([] { root().remove_port(root().find_port_by_path("a")); });
        QCOMPARE(names(sequence().header()->inputs()), QStringList{"a"});
        QVERIFY(!editor().is_modified());
    }

    // A circuit rebuilt from its file (an undo) gives its ports new ids: a
    // rename after that still finds the column's port.
    void a_rename_after_the_ids_changed_is_followed()
    {
        Loaded loaded("Pin Input a b\nPin Output y\n", "time a b ==(dT)=> y\n0 H L 0 L\n");
        Port& a = *root().find_port_by_path("a");
        // The id is replaced before edit() and not within it, so the rename is the only change
        // made there. A column tied to its port by the old id alone would miss it and keep the
        // name a.
        a.set_id("new-id");
        ShownCircuit::edit([&] { a.set_name("a2"); });
        QCOMPARE(names(sequence().header()->inputs()), (QStringList{"a2", "b"}));
    }

    void cells_headers_and_row_colours()
    {
        // Sets up the header's special cases: a name beginning with an underscore, a net column,
        // and cells written as levels, as a hex digit or in lower case.
        Loaded loaded("Port Input 2 a\nPin Input b\nPin Output _RESET\nUnit Inv g\nNet bus b g.in\n",
                      "time a b ==(dT)=> _RESET %bus\n"
                      "100 HL u 0 H L # first\n"
                      "200 3 H 5 L H\n"
                      "1500 0 L 0 L L\n");
        // Out of order, as only the grid can make it: a file cannot.
        sequence().vector(1).set_time(100);
        QCOMPARE(model().rowCount(), 3);
        QCOMPARE(model().columnCount(), 7);
        // The hex digits are spelled out to the width of the column: in the two bits of a, "3"
        // becomes HH and "0" becomes LL. Times get the unit that suits them, so 1500 is shown as
        // 1.5 us.
        const QStringList expected_rows[] = {
            {"100 ns", "HL", "u", "0 ns", "H", "L", "first"},
            {"100 ns", "HH", "H", "5 ns", "L", "H", ""},
            {"1.5 us", "LL", "L", "0 ns", "L", "L", ""},
        };
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 7; ++column)
                QCOMPARE(model().data(model().index(row, column), Qt::DisplayRole).toString(),
                         expected_rows[row][column]);
        QCOMPARE(model().data(model().index(0, 6), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
        QCOMPARE(model().data(model().index(0, 1), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignHCenter | Qt::AlignVCenter));

        // The leading underscore of _RESET is not shown as text; the overlined font checked below
        // stands for it. A net's title begins with '#' here, while the sequence file marks it with
        // '%'.
        const QStringList titles{"Time", "a", "b", "+\u0394T", "RESET", "#bus", "Comment"};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), titles[column]);
        QCOMPARE(model().headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QString("2"));
        QCOMPARE(model().column_title(3), std::string("+\u0394T"));
        QVERIFY(model().headerData(4, Qt::Horizontal, Qt::FontRole).value<QFont>().overline());
        QVERIFY(!model().headerData(5, Qt::Horizontal, Qt::FontRole).isValid());
        // Time, delta time and comment share one header colour and the net column has its own. The
        // port columns give none.
        const QList<int> header_colours{0xC8D2DC, -1, -1, 0xC8D2DC, -1, 0xE0FFE0, 0xC8D2DC};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(header_colour(column), header_colours[column]);
        QCOMPARE(model().signal_width(1), 2);
        QCOMPARE(model().signal_width(5), 1);

        // A time not below the next one is red; no run yet colours nothing else.
        QCOMPARE(colour(0, 0), 0xFF0000);
        QCOMPARE(colour(1, 0), 0xF8FFE0);
        QCOMPARE(colour(2, 0), 0xEFFFFF);
        QCOMPARE(colour(1, 3), 0xF8FFE0);
        QCOMPARE(colour(0, 1), -1);
        QCOMPARE(colour(0, 6), -1);

        // With its models cleared the model must still answer calls: it has no rows or columns,
        // gives "-" as a title and -1 as the delta time column. Showing the sequence again brings
        // back all seven columns.
        editor().clear_models();
        QCOMPARE(model().columnCount(), 0);
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(model().column_title(1), std::string("-"));
        QCOMPARE(model().delta_time_column(), -1);
        editor().show_test_sequence();
        QCOMPARE(model().columnCount(), 7);
    }

    // What the cell editor's validator and setData take, and what is stored.
    void typed_cells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QString>("stored");
        // Columns: 0 time, 1 a (2 bits), 2 b, 3 ghost (not in the circuit),
        // 4 delta time, 5 y, 6 q (8 bits), 7 comment.
        QTest::newRow("time with a unit") << 0 << "1.5 us" << true << "1500";
        QTest::newRow("time without a number") << 0 << "k" << false << "";
        QTest::newRow("largest time") << 0 << "2147483646" << true << "2147483646";
        QTest::newRow("empty time") << 0 << "" << false << "";
        QTest::newRow("time exactly as typed") << 0 << "2.147 s" << true << "2147000000";
        // Guards against rounding: 1.005 has no exact binary form, and 1.005 * 1000 in double
        // precision falls just below 1005, so cutting off the fraction would store 1004.
        QTest::newRow("time in us exactly as typed") << 0 << "1.005 us" << true << "1005";
        QTest::newRow("time of a decimal comma") << 0 << "1,5 us" << false << "";
        QTest::newRow("time of two points") << 0 << "1.5.3 us" << false << "";
        QTest::newRow("time with a blank inside") << 0 << "1 2 us" << false << "";
        // Times are whole nanoseconds, so a fraction that leaves part of one is refused and not
        // rounded; 1.5 us passes because it is exactly 1500 ns.
        QTest::newRow("time of half a nanosecond") << 0 << "0.5 ns" << false << "";
        QTest::newRow("delta time") << 4 << "10" << true << "10";
        QTest::newRow("delta time, blanks around") << 4 << " 300 ns " << true << "300";
        QTest::newRow("delta time of a thousands comma") << 4 << "1,500 ns" << false << "";
        QTest::newRow("delta time of a fraction") << 4 << "1.9999 ns" << false << "";
        QTest::newRow("levels with blanks") << 1 << "h l" << true << "HL";
        QTest::newRow("hex that fits") << 1 << "3" << true << "HH";
        // 4 is 100 in binary and needs three bits, one more than a has; 3 is 11 and just fits.
        QTest::newRow("hex too wide") << 1 << "4" << false << "";
        QTest::newRow("three levels into two bits") << 1 << "HLH" << false << "";
        QTest::newRow("X on an input") << 2 << "x" << false << "";
        QTest::newRow("hex beyond 64 bits") << 6 << "1FFFFFFFFFFFFFFFF" << false << "";
        // It is the value that has to fit, not the number of digits: this is 1, which fills the 8
        // bits of q as LLLLLLLH.
        QTest::newRow("leading zeros") << 6 << "0000000000000000001" << true << "LLLLLLLH";
        QTest::newRow("X on an output") << 5 << "X" << true << "x";
        QTest::newRow("z on an output") << 5 << "z" << true << "z";
        // ghost is bound to no port, so there is no width or direction to check against: three
        // levels and a z pass here although the column is an input. Levels the file has no letter
        // for are still refused, as the next row shows.
        QTest::newRow("a signal the circuit lacks") << 3 << "hlz" << true << "HLz";
        QTest::newRow("pull-up, which the file lacks") << 3 << "p" << false << "";
        QTest::newRow("a comment sign") << 3 << "H#" << false << "";
        QTest::newRow("comment") << 7 << "any # text" << true << "any # text";
    }
    void typed_cells()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, acceptable);
        QFETCH(QString, stored);
        Loaded loaded(two_inputs, "time a b ghost ==(dT)=> y q\n0 HL L H 0 L 00\n100 HL L H 0 L 00\n");
        QTableView grid;
        grid.setModel(&model());
        // validate() is handed only the text and the cursor position, so the cell it is asked
        // about has to be made the grid's current one first.
        grid.setCurrentIndex(model().index(0, column));
        TestVectorValueValidator validator(model(), &grid);
        QString input = typed;
        int position = typed.size();
        // A refused text stays in the editor as typed, to be refused with a
        // reason when it is committed.
        QCOMPARE(validator.validate(input, position),
                 acceptable ? QValidator::Acceptable : QValidator::Intermediate);

        QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);
        DialogAnswerer answerer;
        if (!acceptable)
            answerer.press("OK");
        // The validator and setData() must agree on the same text: what one finds acceptable the
        // other must store, and what one holds back the other must refuse with a box.
        QCOMPARE(model().setData(model().index(0, column), typed), acceptable);
        QTRY_COMPARE(answerer.seen().size(), acceptable ? 0 : 1);
        if (!acceptable)
            QCOMPARE(answerer.seen()[0].title, QString(column == 0 || column == 4 ? "Invalid Time" : "Invalid Value"));
        // Accepted input counts as a change even when the value stays the same: "h l" is stored as
        // HL over an HL, and the sequence is still marked modified and dataChanged sent.
        QCOMPARE(editor().is_modified(), acceptable);
        QCOMPARE(changes.isEmpty(), !acceptable);
        const TestVector& vector = sequence().vector(0);
        // Both arrays are in the order of the grid's columns, so the column number picks the
        // matching field. The "00" loaded for q reads back as LLLLLLLL, eight levels for its 8
        // bits.
        const std::string texts[] = {std::to_string(vector.time()), vector.inputs()[0].text,
                                     vector.inputs()[1].text,       vector.inputs()[2].text,
                                     std::to_string(vector.delta_time()), vector.outputs()[0].text,
                                     vector.outputs()[1].text,      vector.comment_text()};
        const std::string before[] = {"0", "HL", "L", "H", "0", "L", "LLLLLLLL", ""};
        QCOMPARE(QString::fromStdString(texts[column]),
                 acceptable ? stored : QString::fromStdString(before[column]));
    }

    // The cell editor takes such a time; setting it says why it is refused,
    // naming the limit.
    void a_time_beyond_what_a_run_reaches_is_refused_in_a_box_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("what");
        QTest::newRow("beyond 32 bits") << 0 << "3 s" << "The time '3 s'";
        QTest::newRow("within 32 bits") << 0 << "2147483647" << "The time '2147483647'";
        QTest::newRow("delta time") << 2 << "2500 ms" << "The time '2500 ms'";
        // The time alone is within the limit, but with the loaded delta time of 10 the check time
        // would be 2147483650. The row after it does the same from the other side: 10 + 2147483637
        // = 2147483647, one too many.
        QTest::newRow("check time, by the time") << 0 << "2147483640"
                                                 << "The check time of row 0, 2.14748364 s + 10 ns,";
        QTest::newRow("check time, by the delta time") << 2 << "2147483637"
                                                       << "The check time of row 0, 10 ns + 2.147483637 s,";
    }
    void a_time_beyond_what_a_run_reaches_is_refused_in_a_box()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, what);
        Loaded loaded(two_inputs, "time a ==(dT)=> y\n10 HL 10 L\n");
        QTableView grid;
        grid.setModel(&model());
        grid.setCurrentIndex(model().index(0, column));
        TestVectorValueValidator validator(model(), &grid);
        QString input = typed;
        int position = typed.size();
        QCOMPARE(validator.validate(input, position), QValidator::Acceptable);
        DialogAnswerer answers;
        answers.press("OK");
        QVERIFY(!model().setData(model().index(0, column), typed));
        QTRY_COMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Time Out of Range"));
        QCOMPARE(answers.seen()[0].text, what + " is not between 0 ns and 2.147483646 s (2147483646 ns), the times a run "
                                                "can reach.");
        // Both fields must still hold the loaded 10, whichever of them was typed into.
        QCOMPARE(sequence().vector(0).time(), 10);
        QCOMPARE(sequence().vector(0).delta_time(), 10);
        QVERIFY(!editor().is_modified());
    }

    void the_largest_check_time_is_taken()
    {
        Loaded loaded(two_inputs, "time a ==(dT)=> y\n0 HL 10 L\n");
        // The counterpart of the refusals above: 2147483636 + 10 is exactly the limit 2147483646
        // and must be accepted.
        QVERIFY(model().setData(model().index(0, 0), "2147483636"));
        QCOMPARE(sequence().vector(0).check_time(), 2147483646);
    }

    void an_example_column_is_refused_in_a_box()
    {
        ShownCircuit shown;
        // A new sequence starts with example columns that belong to no signal of the circuit, so
        // typing into one has to be refused and its cell stays U.
        shown.open_with_new_sequence(two_inputs);
        DialogAnswerer answerer;
        answerer.press("Close");
        QVERIFY(!model().setData(model().index(0, 1), "H"));
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, QString("Example signal only"));
        QCOMPARE(answerer.seen()[0].text,
                 QString("This is not a proper signal. You need to add one from the circuit."));
        QVERIFY(answerer.seen()[0].width >= 500);
        QCOMPARE(sequence().vector(0).inputs()[0].text, std::string("U"));
    }

    // After a verification: compared outputs green, mismatches pink, the one
    // selected in the issue list red; after a plain run nothing.
    void outputs_are_coloured_after_a_verification()
    {
        Loaded loaded(and_gate, one_wrong);
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        // The argument true asks for a verification. Row 1 drives H on both inputs, so the gate
        // gives H where the sequence expects L, at 100 + 10 = 110; the other three rows agree.
        panel().start_simulation(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        const VerificationIssueList& issues = *ShownCircuit::document().get_issue_list();
        QCOMPARE(issues.count(), 1);
        // The run went to the last check time, past the circuit's last event.
        QCOMPARE(ShownCircuit::document().get_time_keeper().get_end_time(), 310);
        // Columns 0 to 3 are time, a, b and delta time, so y is column 4.
        const int output = 4;
        QCOMPARE((QList<int>{colour(0, output), colour(1, output), colour(2, output), colour(3, output)}),
                 (QList<int>{0x6CD76E, 0xFFBCC6, 0x6CD76E, 0x6CD76E}));
        QCOMPARE(colour(1, 1), -1);

        // The highlight takes precedence over the mismatch colour for as long as it is set;
        // without it the cell goes back to pink.
        model().set_highlighted_issue(&issues.issue(0));
        QCOMPARE(colour(1, output), 0xFF0000);
        model().set_highlighted_issue(nullptr);
        QCOMPARE(colour(1, output), 0xFFBCC6);

        // Not yet reached: no colour.
        ShownCircuit::document().get_time_keeper().set_end_time(150);
        QCOMPARE(colour(2, output), -1);

        // Empties the record of the first run; otherwise the count would already be 1 and the wait
        // below would end before the second run had finished.
        finished.clear();
        panel().start_simulation(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(colour(row, output), -1);
    }

    // A run that begins takes the last run's colours off the grid, Live or
    // not: its rows are announced again at once, so that no view keeps
    // painting a colour the new run has not given.
    void a_run_begun_shows_none_of_the_last_runs_colours()
    {
        // The first run ends at 310, long before this gate, and so goes through unhindered. The
        // gate is declared before Loaded and therefore outlives the circuit that contains its
        // unit.
        RunGate gate(1000000000);
        Loaded loaded(and_gate + RunGate::unit, one_wrong);
        editor().findChild<QCheckBox*>("live_checkbox")->setChecked(false);
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        panel().start_simulation(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        const int output = 4;
        QCOMPARE(colour(3, output), 0x6CD76E);

        // The second run is held at 200, before row 3 is due at 310. A colour found on that row
        // could therefore only come from the first run.
        gate.move_to(200);
        // Declared after Loaded and so destroyed before it: the held run is let go before Loaded
        // waits for it to stop, also when a check fails and the test returns early.
        const GatedRunEnd run_end(gate, panel());
        QSignalSpy announced(&model(), &QAbstractItemModel::dataChanged);
        panel().start_simulation(true);
        // Compared without waiting, since the colour must be gone and the rows announced by the
        // time start_simulation() returns.
        QCOMPARE(colour(3, output), -1);
        QVERIFY2(!announced.isEmpty(), "the rows were not announced when the run began");
        // The second argument of dataChanged is the bottom right index; row 3 is the last of the
        // four, so the announcement reaches down to the end of the grid.
        QCOMPARE(announced.last().at(1).value<QModelIndex>().row(), 3);
    }

    // The worker compares against the sequence while a run goes on.
    void nothing_changes_the_sequence_during_a_run()
    {
        // A clock through a chain of gates, held half-way by the gate.
        RunGate gate(1000000000);
        QByteArray chain = "Pin Input en\nPin Output out\nUnit Oscillator clock(frequency=100000)\n"
                           "Unit Inv i0\nNet n0 clock.out i0.in\n";
        // Each pass adds an inverter and the net that feeds it from the one before: net n1 joins
        // i0.out to i1.in, and so on up to i50, whose output drives the port out.
        for (int i = 1; i <= 50; ++i)
            chain += "Unit Inv i" + QByteArray::number(i) + "\nNet n" + QByteArray::number(i) + " i" +
                     QByteArray::number(i - 1) + ".out i" + QByteArray::number(i) + ".in\n";
        // The last vector is at 2000000000 and the gate at half of that, so the run cannot finish
        // while the edits are tried.
        Loaded loaded(chain + "Net nout i50.out out\n" + RunGate::unit,
                      "time en ==(dT)=> out\n0 H 0 x\n2000000000 H 0 x\n");
        // Also when a check fails half-way: the gate opens before the run stops.
        const GatedRunEnd run_end(gate, panel());
        panel().start_simulation(false);
        // Without this check the refusals below would prove nothing, as they are about a run that
        // is still going on.
        QVERIFY(panel().is_running());
        // One edit of each kind: a cell, the addition and removal of a vector, a new column and a
        // change of order. Column 4 is the comment, so even text that no comparison uses is
        // locked.
        const std::function<bool()> edits[] = {
            [] { return model().setData(model().index(0, 4), "no"); },
            [] { return model().append_vector(); },
            [] { return model().remove_vector(0); },
            [] { return model().insert_signal(1, "x", false); },
            [] { return model().move_vector_down(0); },
        };
        for (const std::function<bool()>& edit : edits) {
            // A fresh answerer for each edit, so that exactly one box is counted for each.
            DialogAnswerer answerer;
            answerer.press("OK");
            QVERIFY(!edit());
            QTRY_COMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].title, QString("Simulation running"));
        }
        // The gate is opened before stop_and_wait(), so that the wait is not for a run still held
        // there. The checks that follow then read the sequence with no worker running.
        gate.open();
        panel().stop_and_wait();
        QCOMPARE(rows(), (QStringList{"0:", "2000000000:"}));
        QCOMPARE(sequence().header()->input_count(), 1);
        QVERIFY(!editor().is_modified());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below it for its slots to be found and linked.
TAVRION_GUI_APP_TEST_MAIN(TestVectorTableModelTest)
#include "TestVectorTableModelTest.moc"
