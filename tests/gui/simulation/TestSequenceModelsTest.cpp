/*
 * Drives the test sequence editor's three table models, the vector grid, the static ports and the
 * component options, inside the running application and checks what each edit does to the sequence
 * behind them. A test opens a circuit, usually through Loaded, edits through a model and then
 * reads back the table text, the TestSequence and the editor's modified flag. The application,
 * editor and models are reached through free functions and shared by the tests, so each test opens
 * its own circuit and clears the modified flag before the step it judges. Refusals appear in a
 * message box after the refused call has returned, so a DialogAnswerer is set up first and its
 * record is polled afterwards.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShortQuote.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "simulation/CellTextCheck.h"
#include "simulation/ComponentOptionTableModel.h"
#include "simulation/LineEditDelegate.h"
#include "simulation/ParameterSelectEditDelegate.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/PortAssignValueValidator.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Has one-bit pins of each direction, plus an input named 'c=d', a name the circuit accepts but a
// test sequence file cannot carry.
const QByteArray ports = "Pin Input a b c=d\n"
                         "Pin Inout e\n"
                         "Pin Output y\n";

// Ports of every kind the static-port values are checked against, and
// parts and a sub-circuit for the option lines.
const QByteArray parts = "Circuit Stage {\n"
                         "Pin Input i\n"
                         "}\n"
                         "Port Input 2 a\n"
                         "Pin Input b c=d\n"
                         "Pin Inout e\n"
                         "Pin Output y\n"
                         "Unit And U1\n"
                         "Unit Inv U2\n"
                         "Unit Stage s1\n";

// Dereferences the instance pointer unchecked, so this and the accessors built on it may be called
// only while the application exists.
GuiApp& app()
{
    return *GuiApp::instance();
}

TestSequenceEditor& editor()
{
    return *app().get_test_sequence_editor();
}

TestVectorTableModel& vectors()
{
    return *editor().test_vector_model();
}

PortAssignTableModel& statics()
{
    return *editor().port_assign_model();
}

ComponentOptionTableModel& options()
{
    return *editor().component_option_model();
}

// Looked up afresh on each call because opening a circuit or loading a sequence can change what
// the document holds. The pointer is dereferenced unchecked, so call this only while a sequence is
// present; the test that drops the sequence looks only at the models afterwards.
TestSequence& sequence()
{
    return *ShownCircuit::document().get_test_sequence();
}

LaidOutCircuit& root()
{
    return *ShownCircuit::document().get_root_circuit();
}

// Finds a port by its current path, so after a rename the new name must be used. A missing port
// ends the whole run through qFatal, which is why callers can use the reference without a check.
Port& root_port(const char* path)
{
    Port* found = root().find_port_by_path(path);
    if (!found)
        qFatal("no port %s", path);
    return *found;
}

// Reads the display role, the text a user would see. That can differ from the stored value: a
// one-bit static port stored as 'U' is shown as 'u'.
QString text(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// The option table as "component key=value # comment" per row.
QStringList option_rows()
{
    QStringList list;
    for (int row = 0; row < options().rowCount(); ++row)
        list << text(options(), row, 0) + " " + text(options(), row, 1) + "=" + text(options(), row, 2) + " # " +
                    text(options(), row, 3);
    return list;
}

// The sequence's option lines as "component(key=value,...)".
QStringList option_lines()
{
    QStringList list;
    // Reads the sequence itself rather than the table, so a test can tell that an edit reached the
    // stored lines. Comments are left out, and pairs come in the order the line holds them, which
    // the sorting cases rely on.
    for (const auto& line : sequence().component_options_list()) {
        QStringList pairs;
        for (const auto& [key, value] : line->options())
            pairs << QString::fromStdString(key + "=" + value);
        list << QString::fromStdString(line->component_name()) + "(" + pairs.join(",") + ")";
    }
    return list;
}

// A circuit with its sequence loaded as the Open actions leave them, the
// sequence unmodified.
class Loaded : public ShownCircuit {
public:
    // The circuit is opened first because the sequence is loaded into the document that is then
    // shown. The modified flag is cleared last, so a later is_modified() tells only of what the
    // test itself did.
    Loaded(const QByteArray& circuit, const QByteArray& text)
    {
        open(circuit);
        app().load_test_sequence(write("s.tv", text));
        editor().set_modified(false);
    }
};

// Gives three option rows from two lines: rows 0 and 1 are U1's delay and width, row 2 is U2's
// level. The row numbers in the option tests below count on this layout.
const QByteArray two_lines = "U1(delay=5, width=2) # one\n"
                             "U2(level=1)\n"
                             "time a ==(dT)=> y\n"
                             "0 HL 0 L\n";

} // namespace

// Each private slot is run by QtTest as a test, except init and cleanup, which run around every
// test and every data row, and the slots ending in _data, which supply the rows for the test of
// the same name.
class TestSequenceModelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QAbstractItemModelTester> static_tester;
    // These watch the models' signals during a test and check that row insertions, removals and
    // resets are announced consistently, so a test can fail here even when its own comparisons
    // hold.
    std::unique_ptr<QAbstractItemModelTester> option_tester;

private slots:
    void init()
    {
        // In this mode a broken model rule is reported as a failure of the running test instead of
        // only being logged or ending the program.
        const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
        static_tester = std::make_unique<QAbstractItemModelTester>(&statics(), mode);
        option_tester = std::make_unique<QAbstractItemModelTester>(&options(), mode);
    }
    // The models outlive a single test, so the testers are dropped here and made anew by init.
    // Each one then starts from the model's state at that moment.
    void cleanup()
    {
        static_tester.reset();
        option_tester.reset();
    }

    // The column is chosen by at_the_end; inputs and outputs are the header names expected
    // afterwards. Only the side that receives the signal loses its example, the other keeps it.
    void an_inserted_signal_takes_the_place_of_the_example_beside_it_data()
    {
        QTest::addColumn<bool>("at_the_end");
        QTest::addColumn<bool>("is_net");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("first input") << false << false << QStringList{"s"} << QStringList{"<example>"};
        QTest::newRow("last output") << true << false << QStringList{"<example>"} << QStringList{"s"};
        QTest::newRow("net output") << true << true << QStringList{"<example>"} << QStringList{"s"};
    }
    void an_inserted_signal_takes_the_place_of_the_example_beside_it()
    {
        QFETCH(bool, at_the_end);
        QFETCH(bool, is_net);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        QVERIFY(!editor().is_modified());
        // The five columns are time, the example input, delta time, the example output and the
        // comment. The insert positions below depend on this count.
        QCOMPARE(vectors().grid_column_count(), 5);

        // With five columns the position is 4, the comment column, so the signal lands just after
        // the example output; otherwise it is 1, the example input's own column. Either way the
        // neighbouring example is replaced, not kept beside the new signal.
        vectors().insert_signal(at_the_end ? vectors().grid_column_count() - 1 : 1, "s", is_net);

        const TestVectorHeader& header = *sequence().header();
        QCOMPARE(ShownCircuit::texts(header.inputs()), inputs);
        QCOMPARE(ShownCircuit::texts(header.outputs()), outputs);
        if (at_the_end)
            QCOMPARE(header.output_is_net(0), is_net);
        // Each side of the vector still has exactly one value, so replacing the example in the
        // header left no surplus cell in the rows. The column count stays 5 for the same reason.
        QCOMPARE(ShownCircuit::texts(sequence().vector(0).inputs()), QStringList{"U"});
        QCOMPARE(ShownCircuit::texts(sequence().vector(0).outputs()), QStringList{"U"});
        QCOMPARE(vectors().columnCount(), 5);
        QCOMPARE(vectors().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Comment"));
        QVERIFY(editor().is_modified());
    }

    void without_a_sequence_nothing_is_inserted()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        // The models are emptied before the sequence is dropped, so that they do not go on showing
        // one that is gone. The flag is cleared after both, to judge only the four calls that
        // follow.
        editor().clear_models();
        ShownCircuit::document().drop_test_sequence();
        editor().set_modified(false);

        vectors().insert_signal(vectors().grid_column_count() - 1, "s", false);
        vectors().add_port_signal(1, "a", &root_port("a"));
        statics().add_port(0, "a");
        options().add_component(0, "U1");

        QCOMPARE(vectors().columnCount(), 0);
        QCOMPARE(statics().rowCount(), 0);
        QCOMPARE(options().rowCount(), 0);
        QVERIFY(!editor().is_modified());
    }

    void a_static_port_goes_in_at_the_row()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);

        // The third call inserts at row 0 again and pushes the others down: a, then a b, then e a
        // b.
        statics().add_port(0, "a");
        statics().add_port(1, "b");
        statics().add_port(0, "e");

        QCOMPARE(statics().rowCount(), 3);
        const QStringList expected{"e", "a", "b"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(text(statics(), row, 0), expected[row]);
            // A new assignment starts at 'U' whatever the port, and the table shows it fitted to
            // the port's width.
            QCOMPARE(sequence().port_assignment(row).value(), std::string("U"));
            // Shown as the one-bit level it stands for.
            QCOMPARE(text(statics(), row, 1), QString("u"));
        }
        QVERIFY(editor().is_modified());
        editor().set_modified(false);
        // Removing row 1 takes out 'a' and leaves e, b, so 'b' moves up into row 1. The flag was
        // cleared just before, so it is the removal that sets it again.
        QVERIFY(statics().remove_row(1));
        QCOMPARE(text(statics(), 1, 0), QString("b"));
        QVERIFY(editor().is_modified());
    }

    // A port is either driven by the vectors or held static, never both;
    // and an assignment line holds only a plain path.
    void a_port_that_cannot_be_added_is_refused_in_a_box_data()
    {
        // as_static picks the call under test: true adds the port to the static list, false adds
        // it to the vectors as a signal. The two calls use different box titles, even where the
        // text is the same, as for the output 'y'.
        QTest::addColumn<bool>("as_static");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("static port as input")
            << false << "a" << "Port Add Error"
            << "Port 'a' is already added as a static port. Remove it from that list first, can't have both.";
        QTest::newRow("input as static port")
            << true << "a" << "Signal Add Error"
            << "Signal 'a' already added as an input signal. Remove it from there first, before adding it as a "
               "static port. Can't have both.";
        // The run drives both: it would stop at once.
        QTest::newRow("output as static port")
            << true << "y" << "Signal Add Error"
            << "Can't use an output to drive the value of an internal net (port 'y')";
        QTest::newRow("output as input")
            << false << "y" << "Port Add Error"
            << "Can't use an output to drive the value of an internal net (port 'y')";
        QTest::newRow("equal sign as static port")
            << true << "c=d" << "Signal Add Error"
            << "The port 'c=d' cannot be written into a test sequence file: its path may hold only letters, digits, "
               "'_' and '.', and cannot begin with '.'.";
    }
    void a_port_that_cannot_be_added_is_refused_in_a_box()
    {
        QFETCH(bool, as_static);
        QFETCH(QString, port);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        // The other kind first: "a" as what the refused call cannot add.
        if (as_static)
            vectors().add_port_signal(1, "a", &root_port("a"));
        else
            statics().add_port(0, "a");
        editor().set_modified(false);
        // Counted after the other kind has been added, so that equal counts at the end mean the
        // refused call added nothing to either table.
        const int columns = vectors().columnCount();
        const int rows = statics().rowCount();

        DialogAnswerer answerer;
        answerer.press("OK");
        // A refused call returns false at once, before its box is shown. The return value is
        // therefore checked directly and the box is waited for afterwards.
        const std::string path = port.toStdString();
        if (as_static)
            QVERIFY(!statics().add_port(0, path));
        else
            QVERIFY(!vectors().add_port_signal(1, path, &root_port(path.c_str())));

        // The box comes once the call has returned.
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, title);
        QCOMPARE(answerer.seen()[0].text, text);
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
        QCOMPARE(vectors().columnCount(), columns);
        QCOMPARE(statics().rowCount(), rows);
        QVERIFY(!editor().is_modified());
    }

    // Column 1 as the cell editor's validator and setData take it (row 0 is
    // the 2-bit input a, row 1 the output y).
    void typed_static_values_data()
    {
        // shown is the text after the validator has put it in canonical form, and also the stored
        // value when the text is acceptable. A refused text is made canonical as well: 'hzl'
        // becomes 'HzL' but has three levels for two bits.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("levels made canonical") << 0 << "hz" << "Hz" << true;
        QTest::newRow("a third level") << 0 << "hzl" << "HzL" << false;
        // As hexadecimal, 3 is binary 11 and fits the two bits of 'a', while 4 is binary 100 and
        // needs three. The width check goes by the number, not by the count of digits.
        QTest::newRow("hex that fits") << 0 << "3" << "3" << true;
        QTest::newRow("hex too wide") << 0 << "4" << "4" << false;
        // A number too large for a 64-bit integer must be refused as too wide and not wrap round
        // to one that fits. Its digits are still upper-cased in the editor.
        QTest::newRow("hex beyond 64 bits") << 0 << "1ffffffffffffffff" << "1FFFFFFFFFFFFFFFF" << false;
        QTest::newRow("X on an input") << 0 << "x" << "x" << false;
        QTest::newRow("X on an output") << 1 << "x" << "x" << true;
        // A static port may be pulled up or down, as its line in the file may.
        QTest::newRow("a pull-up and a pull-down") << 0 << "pn" << "pn" << true;
        // An upper-case P stands for four bits and 'a' has two, whereas 'pn' above gives one pull
        // to each bit.
        QTest::newRow("a pull-up of four bits") << 0 << "P" << "P" << false;
        QTest::newRow("empty") << 1 << "" << "" << false;
    }
    void typed_static_values()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, acceptable);
        Loaded loaded(parts, "a = U\ny = U\ntime b ==(dT)=> y\n0 H 0 L\n");
        QTableView view;
        view.setModel(&statics());
        // validate() is given only text and a cursor position, so the view's current cell is what
        // tells the validator which row and column is being edited. It has to be set before
        // validating.
        view.setCurrentIndex(statics().index(row, 1));
        PortAssignValueValidator validator(statics(), &view);
        QString input = typed;
        int position = typed.size();
        // A refused text stays in the editor as typed, to be refused with a
        // reason when it is committed.
        QCOMPARE(validator.validate(input, position),
                 acceptable ? QValidator::Acceptable : QValidator::Intermediate);
        // The validator rewrites the text in place, which is why it is handed a copy and typed
        // stays as it was.
        QCOMPARE(input, shown);

        DialogAnswerer answerer;
        if (!acceptable)
            answerer.press("OK");
        // The model gets the raw text, not the validator's rewritten copy, so setData has to judge
        // it and make it canonical by itself. Both paths must agree on what is acceptable.
        QCOMPARE(statics().setData(statics().index(row, 1), typed), acceptable);
        QTRY_COMPARE(answerer.seen().size(), acceptable ? 0 : 1);
        if (!acceptable)
            QCOMPARE(answerer.seen()[0].title, QString("Invalid Value"));
        // A refused value leaves the 'U' loaded from the file in place and the sequence
        // unmodified.
        QCOMPARE(QString::fromStdString(sequence().port_assignment(row).value()), acceptable ? shown : "U");
        QCOMPARE(editor().is_modified(), acceptable);
    }

    // A refused value says what the cell takes: per bit one level, X only
    // where a value is observed, the pulls P and N only where a static port
    // holds it, and u, z, x, p and n in lower case, since upper case stands
    // for four levels as a hexadecimal digit does. What it offers is then
    // taken.
    void a_refused_value_says_what_the_cell_takes_data()
    {
        // Each row has a typed text that is refused, the exact reason expected, and a text that
        // the same cell must accept.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("taken");
        // The wording depends on the table and on the port's direction: x is offered where a value
        // can be observed, p and n only for static ports. An inout held static gets all of them.
        const QString driven = "Type one level L, H, u or z per bit, or hexadecimal digits whose number fits; an "
                               "upper-case U or Z stands for four bits.";
        const QString observed = "Type one level L, H, u, z or x per bit, or hexadecimal digits whose number fits; "
                                 "an upper-case U, Z or X stands for four bits.";
        // A static port may also be pulled up or down.
        const QString held = "Type one level L, H, u, z, p or n per bit, or hexadecimal digits whose number fits; an "
                             "upper-case U, Z, P or N stands for four bits.";
        const QString held_inout = "Type one level L, H, u, z, x, p or n per bit, or hexadecimal digits whose number "
                                   "fits; an upper-case U, Z, X, P or N stands for four bits.";
        // Grid columns: 0 time, 1 a (2 bits), 2 ghost (not in the circuit),
        // 3 delta time, 4 y. Static ports: b, e, y, ghost.
        QTest::newRow("input cell") << "grid" << 0 << 1 << "UU"
                                    << "'UU' is not a value of 'a', which is 2 bits wide. " + driven << "uz";
        QTest::newRow("output cell") << "grid" << 0 << 4 << "Z"
                                     << "'Z' is not a value of 'y', which is 1 bit wide. " + observed << "z";
        // Without a port there is no width to check, so only the characters count: 'p' is refused
        // because the grid has no pulls, while a single upper-case X is accepted. The reason names
        // neither a port nor a width.
        QTest::newRow("cell of a signal the circuit lacks")
            << "grid" << 0 << 2 << "p" << "'p' is not a value. Type levels L, H, U, Z or X, or hexadecimal digits."
            << "X";
        QTest::newRow("static input") << "statics" << 0 << 1 << "U"
                                      << "'U' is not a value of 'b', which is 1 bit wide. " + held << "p";
        QTest::newRow("static inout") << "statics" << 1 << 1 << "Z"
                                      << "'Z' is not a value of 'e', which is 1 bit wide. " + held_inout << "n";
        // Adding the output 'y' by hand is refused, but a static line for it in a loaded file is
        // kept, so its cell still needs a rule. It takes the same values as an inout.
        QTest::newRow("static output from a file")
            << "statics" << 2 << 1 << "X" << "'X' is not a value of 'y', which is 1 bit wide. " + held_inout << "x";
        QTest::newRow("static port the circuit lacks")
            << "statics" << 3 << 1 << "q"
            << "'q' is not a value. Type levels L, H, U, Z, X, P or N, or hexadecimal digits." << "P";
    }
    void a_refused_value_says_what_the_cell_takes()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, why);
        QFETCH(QString, taken);
        Loaded loaded(parts, "b = L\ne = L\ny = L\nghost = L\ntime a ghost ==(dT)=> y\n0 HL L 0 L\n");
        // The two models are different types, so one branch is cast to the shared CellTextCheck
        // interface to give the conditional a common type to which the other branch converts.
        const CellTextCheck& cells = table == "grid" ? static_cast<const CellTextCheck&>(vectors()) : statics();
        const QModelIndex cell = table == "grid" ? vectors().index(row, column) : statics().index(row, column);
        // cell_refusal only judges the text: it returns the title and reason, or nothing when the
        // text is fine, and does not go through setData. No answerer is needed here, because no
        // box is opened.
        const std::optional<Refusal> refusal = cells.cell_refusal(cell, typed);
        QVERIFY(refusal);
        QCOMPARE(QString::fromStdString(refusal->title), QString("Invalid Value"));
        QCOMPARE(QString::fromStdString(refusal->text), why);
        QVERIFY(!cells.cell_refusal(cell, taken));
    }

    // In the path and comment columns the validator lets everything through, since it checks
    // values only in column 1. A path is judged by setData when it is committed, a comment is
    // taken as typed.
    void the_path_column_takes_only_a_port_the_file_can_carry()
    {
        Loaded loaded(parts, "a = U\ntime b ==(dT)=> y\n0 H 0 L\n");
        QTableView view;
        view.setModel(&statics());
        view.setCurrentIndex(statics().index(0, 0));
        PortAssignValueValidator validator(statics(), &view);
        QString input = "anything";
        int position = 0;
        QCOMPARE(validator.validate(input, position), QValidator::Acceptable);
        view.setCurrentIndex(statics().index(0, 2));
        QCOMPARE(validator.validate(input, position), QValidator::Acceptable);

        // Each refused path says why, once the call has returned.
        const std::pair<const char*, QString> refused[] = {
            {"nowhere", "There is no port 'nowhere' in the circuit."},
            {"c=d", "The port 'c=d' cannot be written into a test sequence file: its path may hold only letters, "
                    "digits, '_' and '.', and cannot begin with '.'."},
            {"b", "Signal 'b' already added as an input signal. Remove it from there first, before adding it as a "
                  "static port. Can't have both."},
            {"y", "Can't use an output to drive the value of an internal net (port 'y')"},
        };
        for (const auto& [path, why] : refused) {
            // A new answerer for each path starts with an empty record, so the size of 1 counts
            // only this path's box.
            DialogAnswerer answerer;
            answerer.press("OK");
            QVERIFY(!statics().setData(statics().index(0, 0), path));
            QTRY_COMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].title, QString("Signal Add Error"));
            QCOMPARE(answerer.seen()[0].text, why);
        }
        QCOMPARE(text(statics(), 0, 0), QString("a"));
        QVERIFY(!editor().is_modified());
        // The comment is stored whole, including the '#' inside it, which does not start another
        // comment.
        QVERIFY(statics().setData(statics().index(0, 2), "held # low"));
        QCOMPARE(sequence().port_assignment(0).comment_text(), std::string("held # low"));
    }

    // Editing the path binds the assignment to the chosen port: a later
    // rename follows that port, not the one before.
    void static_ports_follow_the_circuit()
    {
        // 'ghost' names no port in the circuit, yet its line is loaded and keeps its row
        // throughout. It is there to show that only an assignment whose port is removed goes away.
        Loaded loaded(parts, "a = 1\nb = H\nghost = L\ntime U1.a ==(dT)=> y\n0 L 0 L\n");
        ShownCircuit::edit([] {
            root_port("a").set_name("a2");
            root().remove_port(&root_port("b"));
        });
        // The rename reaches row 0 and the removal of 'b' takes its row out, so three rows become
        // two and 'ghost' moves up to row 1. Both changes come from the circuit, yet they mark the
        // sequence as modified.
        QCOMPARE(text(statics(), 0, 0), QString("a2"));
        QCOMPARE(statics().rowCount(), 2);
        QCOMPARE(text(statics(), 1, 0), QString("ghost"));
        QVERIFY(editor().is_modified());

        editor().set_modified(false);
        QVERIFY(statics().setData(statics().index(0, 0), "e"));
        // Both the old and the new port are renamed in one edit. Had the row stayed bound to its
        // former port it would now read 'a3'.
        ShownCircuit::edit([] {
            root_port("a2").set_name("a3");
            root_port("e").set_name("e2");
        });
        QCOMPARE(text(statics(), 0, 0), QString("e2"));
    }

    void the_line_edit_delegate_edits_through_its_validator()
    {
        Loaded loaded(parts, "a = U\ntime b ==(dT)=> y\n0 H 0 L\n");
        QTableView view;
        view.setModel(&statics());
        view.setCurrentIndex(statics().index(0, 1));
        auto* validator = new PortAssignValueValidator(statics(), &view);
        LineEditDelegate delegate(app(), statics(), validator);
        QWidget parent;
        std::unique_ptr<QWidget> editor_widget(
            delegate.createEditor(&parent, QStyleOptionViewItem(), statics().index(0, 1)));
        auto& line = dynamic_cast<QLineEdit&>(*editor_widget);
        QCOMPARE(line.validator(), validator);
        delegate.setEditorData(&line, statics().index(0, 1));
        // The editor starts from the displayed text: the file's single 'U' is shown as one
        // lower-case level for each of the two bits of 'a'.
        QCOMPARE(line.text(), QString("uu"));
        // setText does not run the line edit's validator, so the text is still 'hl' when it is
        // handed over. It becomes 'HL' on its way into the sequence.
        line.setText("hl");
        delegate.setModelData(&line, &statics(), statics().index(0, 1));
        QCOMPARE(sequence().port_assignment(0).value(), std::string("HL"));
    }

    void option_lines_give_a_row_per_parameter()
    {
        Loaded loaded(parts, two_lines);
        QCOMPARE(option_rows(), (QStringList{"U1 delay=5 # one", "U1 width=2 # one", "U2 level=1 # "}));
        // The component column is read-only: its cells lack the editable flag, and setData on it
        // is refused at the end of this test. Row 3 is one past the last of the three rows, so
        // locate finds nothing for it.
        QCOMPARE(options().flags(options().index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
        QVERIFY(options().flags(options().index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!options().locate(3));

        // The comment belongs to the option line, not to a single parameter. Setting it on row 1
        // therefore changes row 0 too, as both rows come from U1's line.
        QVERIFY(options().setData(options().index(1, 3), "both"));
        QCOMPARE(text(options(), 0, 3), QString("both"));
        // Blanks around a value are trimmed before it is stored. A comma inside one is refused
        // below, because commas separate the pairs of an option line, and the earlier 7 stays.
        QVERIFY(options().setData(options().index(1, 2), " 7 "));
        QCOMPARE(text(options(), 1, 2), QString("7"));
        {
            DialogAnswerer answerer;
            answerer.press("OK");
            QVERIFY(!options().setData(options().index(1, 2), "1,2"));
            QTRY_COMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].title, QString("Parameter Value Error"));
        }
        QCOMPARE(text(options(), 1, 2), QString("7"));
        QVERIFY(!options().setData(options().index(1, 0), "U2"));
    }

    void choosing_another_parameter_data()
    {
        // reset tells whether the whole table is expected to be reset. A line keeps its parameters
        // sorted by name, so a new name can move its row or merge it with another, and only then
        // is a reset needed.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("reset");
        // 'd2' still sorts before 'width', so the row keeps its place and no reset is made. The
        // old value 5 is not carried over: a newly chosen parameter starts at the default marker.
        QTest::newRow("same place") << "d2" << QStringList{"U1(d2=<default>,width=2)", "U2(level=1)"} << false;
        QTest::newRow("sorts past a neighbour") << "zeta" << QStringList{"U1(width=2,zeta=<default>)", "U2(level=1)"}
                                                << true;
        // Choosing a name the line already has merges the two: U1's two rows become one, and the
        // former width of 2 gives way to the default marker.
        QTest::newRow("one the line has") << "width" << QStringList{"U1(width=<default>)", "U2(level=1)"} << true;
        QTest::newRow("the same one") << "delay" << QStringList{"U1(delay=5,width=2)", "U2(level=1)"} << false;
        QTest::newRow("empty") << "" << QStringList{"U1(delay=5,width=2)", "U2(level=1)"} << false;
        QTest::newRow("with a blank") << "a b" << QStringList{"U1(delay=5,width=2)", "U2(level=1)"} << false;
    }
    void choosing_another_parameter()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, lines);
        QFETCH(bool, reset);
        Loaded loaded(parts, two_lines);
        // Attached after loading, so that resets made while the sequence was being opened are not
        // counted.
        QSignalSpy resets(&options(), &QAbstractItemModel::modelReset);
        // A name the file cannot carry is refused, saying why.
        const bool refused = key.contains(' ');
        DialogAnswerer answerer;
        if (refused)
            answerer.press("OK");
        const bool changed = options().setData(options().index(0, 1), key);
        QTRY_COMPARE(answerer.seen().size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(answerer.seen()[0].title, QString("Parameter Name Error"));
        QCOMPARE(option_lines(), lines);
        QCOMPARE(resets.count(), reset ? 1 : 0);
        // Expected to be true exactly when U1's line differs from the loaded one. The same name,
        // an empty name and a refused name all return false and leave the modified flag clear.
        QCOMPARE(changed, lines.first() != "U1(delay=5,width=2)");
        QCOMPARE(editor().is_modified(), changed);
    }

    void removing_the_last_parameter_removes_the_line()
    {
        Loaded loaded(parts, two_lines);
        // Row 2 is U2's only parameter, so its whole line goes. Row 0 is then one of two in U1's
        // line, so only delay goes, width becomes row 0, and row 1 no longer exists for the last
        // call.
        QVERIFY(options().remove_row(2));
        QCOMPARE(option_lines(), QStringList{"U1(delay=5,width=2)"});
        QVERIFY(options().remove_row(0));
        QCOMPARE(option_lines(), QStringList{"U1(width=2)"});
        QVERIFY(!options().remove_row(1));
        QVERIFY(editor().is_modified());
    }

    // Before the line that holds the row, or after the last line; never
    // inside a line.
    void a_component_goes_in_before_the_line_of_the_row_data()
    {
        // row is where the insertion is asked for, line is the index the new option line must get,
        // and first_row is the table row where it must appear.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("first_row");
        QTest::newRow("first row") << 0 << 0 << 0;
        // Row 1 is U1's second parameter, so the new line goes in front of U1 at row 0 and does
        // not split the pair. Row 2 starts U2's line and is used as it stands.
        QTest::newRow("inside a line") << 1 << 0 << 0;
        QTest::newRow("second line") << 2 << 1 << 2;
        QTest::newRow("past the last row") << 3 << 2 << 3;
        QTest::newRow("far past") << 99 << 2 << 3;
    }
    void a_component_goes_in_before_the_line_of_the_row()
    {
        QFETCH(int, row);
        QFETCH(int, line);
        QFETCH(int, first_row);
        Loaded loaded(parts, two_lines);
        QSignalSpy inserted(&options(), &QAbstractItemModel::rowsInserted);
        // U2 already has a line, and a second one for the same component is still accepted, which
        // brings the count to three.
        QVERIFY(options().add_component(row, "U2"));
        QCOMPARE(sequence().component_options_count(), 3);
        const ComponentOptions& added = sequence().component_options(line);
        QCOMPARE(added.component_name(), std::string("U2"));
        const ParaMap defaults = component_default_options("Inv");
        // U2 is an Inv, so its new line starts with the first default option of that type in map
        // order. Where the type has no defaults, a placeholder name is used, so that the line
        // still has a parameter and with it a row.
        const std::string key = defaults.size() ? defaults.map().begin()->first : "<key>";
        QCOMPARE(added.option_count(), 1);
        QCOMPARE(added.option_name(0), key);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first inserted row, after the parent index.
        QCOMPARE(inserted[0][1].toInt(), first_row);
        QVERIFY(editor().is_modified());
    }

    void a_component_the_file_cannot_name_is_refused()
    {
        Loaded loaded(parts, two_lines);
        DialogAnswerer answerer;
        answerer.press("OK");
        QVERIFY(!options().add_component(0, "nowhere"));
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, QString("Component Add Error"));
        QCOMPARE(sequence().component_options_count(), 2);
        QVERIFY(!editor().is_modified());
    }

    // A long name that a refusal quotes is shown by its start, so that the
    // box still says why.
    void a_refusal_quotes_a_long_name_by_its_start()
    {
        const std::string held(300, 'k');
        const std::string driven(300, 'm');
        // One letter longer than the held port's name, so it matches no port in the circuit.
        const std::string typed = "b" + held;
        ShownCircuit shown;
        shown.open_with_new_sequence("Pin Input " + QByteArray::fromStdString(held + " " + driven) +
                                     "\nPin Output y\n");
        QVERIFY(statics().add_port(0, held));
        QVERIFY(vectors().add_port_signal(1, driven, &root_port(driven.c_str())));
        // The calls are kept as functions so that each runs inside the loop, once its own answerer
        // is in place. quoted is a reference, so the strings above must outlive the array.
        struct Row {
            const char* reason;
            const std::string& quoted;
            std::function<bool()> refused;
        };
        const Row rows[] = {
            {"is already added as a static port", held,
             [&] { return vectors().add_port_signal(1, held, &root_port(held.c_str())); }},
            {"already added as an input signal", driven, [&] { return statics().add_port(0, driven); }},
            {"There is no component", held, [&] { return options().add_component(0, held); }},
            {"There is no port", typed,
             [&] { return statics().setData(statics().index(0, 0), QString::fromStdString(typed)); }},
        };
        for (const Row& row : rows) {
            DialogAnswerer answerer;
            answerer.press("OK");
            QVERIFY2(!row.refused(), row.reason);
            QTRY_COMPARE(answerer.seen().size(), 1);
            // Comparing with an empty string makes any fault found in the quoted text appear in
            // the failure message.
            QCOMPARE(QString::fromStdString(
                         short_quote_fault(answerer.seen()[0].text.toStdString(), row.reason, row.quoted)),
                     QString());
        }
    }

    void the_parameter_combo_offers_what_the_component_understands()
    {
        // One line of each kind: U1 is a unit, s1 a sub-circuit, and 'ghost' is not in the
        // circuit. Each has a single parameter, so row and line numbers are the same here.
        Loaded loaded(parts, "U1(delay=5)\ns1(x=1)\nghost(y=2)\ntime a ==(dT)=> y\n0 HL 0 L\n");
        const std::vector<std::string> names = root().find_component_by_path("U1")->parameter_names();
        QVERIFY(!names.empty());
        QCOMPARE(options().parameter_names(0), names);
        // Neither the sub-circuit nor the missing component has parameter names to offer, so both
        // give an empty list rather than an error.
        QVERIFY(options().parameter_names(1).empty());
        QVERIFY(options().parameter_names(2).empty());

        ParameterSelectEditDelegate delegate(app(), options());
        QWidget parent;
        std::unique_ptr<QWidget> made(delegate.createEditor(&parent, QStyleOptionViewItem(), options().index(0, 1)));
        auto& box = dynamic_cast<QComboBox&>(*made);
        QCOMPARE(box.count(), int(names.size()));
        delegate.setEditorData(&box, options().index(0, 1));
        QCOMPARE(box.currentText(), QString("delay"));

        // An empty combo confirms nothing.
        std::unique_ptr<QWidget> empty(delegate.createEditor(&parent, QStyleOptionViewItem(), options().index(2, 1)));
        delegate.setModelData(empty.get(), &options(), options().index(2, 1));
        QCOMPARE(option_lines().last(), QString("ghost(y=2)"));
        QVERIFY(!editor().is_modified());
    }

    void option_lines_follow_the_circuit()
    {
        // 'ghost' is not in the circuit from the start. Its line must survive the edit, while the
        // line of the removed U2 goes.
        Loaded loaded(parts, "U1(delay=5, width=2)\nU2(level=1)\nghost(y=2)\ntime a ==(dT)=> y\n0 HL 0 L\n");
        ShownCircuit::edit([] {
            root().find_component_by_path("U1")->set_name("U7");
            root().remove_component(root().find_component_by_path("U2"));
        });
        QCOMPARE(option_lines(), (QStringList{"U7(delay=5,width=2)", "ghost(y=2)"}));
        // Row 1 is the second parameter of the renamed component, so the new name must show on
        // each row of its line and not just on the first.
        QCOMPARE(text(options(), 1, 0), QString("U7"));
        QVERIFY(editor().is_modified());
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the generated moc code
// has to be included after it, at the very end.
TAVRION_GUI_APP_TEST_MAIN(TestSequenceModelsTest)
#include "TestSequenceModelsTest.moc"
