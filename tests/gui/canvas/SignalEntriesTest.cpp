/*
 * Checks the commands that hand ports and nets from the canvas to the signal analyzer and to the
 * test sequence. A test opens the circuit, selects several ports, calls the command on one of them
 * or goes through its context menu, and reads the resulting names back from the receiver. What
 * matters is which of the selected items are taken along, in which order they land and under which
 * name. Tests that concern the test sequence have to open the circuit together with a new
 * sequence, because the helper for its header relies on one.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiPort.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TestSequenceEditor.h"

#include <QGraphicsView>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// Circuit-level ports x, b and q, a sub-circuit instance t1 and a plain
// part k, each with ports of its own.
const QByteArray circuit = "Circuit T {\n"
                           "Pin Input a\n"
                           "Pin Output y\n"
                           "Unit Inv i\n"
                           "Net na a i.in\n"
                           "Net ny i.out y\n"
                           "}\n"
                           "Pin Input x b\n"
                           "Pin Output q\n"
                           "Unit T t1\n"
                           "Unit Inv k\n"
                           "Net nx x t1.a\n"
                           "Net nq t1.y k.in\n"
                           "Net nk k.out q\n";

GuiApp& app()
{
    return *GuiApp::instance();
}

// A wrong path ends the program through qFatal, so the reference can be used unchecked.
GuiPort& port(const char* path)
{
    GuiPort* item = ShownCircuit::canvas().find_port(path);
    if (!item)
        qFatal("no port %s", path);
    return *item;
}

// Adds to the current selection; nothing selected earlier is cleared.
void select(const QStringList& paths)
{
    for (const QString& path : paths)
        port(path.toLatin1().constData()).set_selected(true);
}

const TestVectorHeader& header()
{
    return *ShownCircuit::document().get_test_sequence()->header();
}

// A point of the item where no other item lies on top of it, if any; the
// default drawing of a circuit without a layout overlaps.
std::optional<QPointF> uncovered_point(const QGraphicsItem& item)
{
    const QRectF area = item.sceneBoundingRect();
    // Tries a grid of 9 by 9 points at tenths of the width and height, leaving out the edges. For
    // an item 50 wide the first column lies 5 in from the left.
    for (int i = 1; i < 10; ++i) {
        for (int j = 1; j < 10; ++j) {
            const QPointF at = area.topLeft() + QPointF(area.width() * i / 10, area.height() * j / 10);
            // The view is scrolled first, since the hit test below works in the coordinates of the
            // viewport.
            canvas_input::show_around(at);
            if (canvas_input::view().itemAt(canvas_input::view().mapFromScene(at)) == &item)
                return at;
        }
    }
    return std::nullopt;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class SignalEntriesTest : public QObject {
    Q_OBJECT
private slots:
    void the_analyzer_gets_this_port_then_the_other_selected_circuit_ports()
    {
        ShownCircuit shown;
        shown.open(circuit);
        // Empties the trace list so that the count below covers just what the command adds.
        app().get_signal_analyzer()->set_signals({});
        select({"x", "b", "q", "k.in", "t1.a"});

        port("x").add_to_signal_analyzer();

        const std::vector<std::string> added = app().get_signal_analyzer()->signal_names();
        // Only ports of the circuit itself are taken along: x, b and q. The selected k.in and t1.a
        // belong to parts and are left out, and x, although selected too, appears once.
        QCOMPARE(added.size(), std::size_t(3));
        QCOMPARE(added[0], std::string("x"));
        // The order of the other ports among themselves is left open, so they are sorted before
        // the comparison.
        QCOMPARE(sorted({QString::fromStdString(added[1]), QString::fromStdString(added[2])}),
                 QStringList({"b", "q"}));
    }

    // The port's, the wire's and the stub's menus add a trace of what they
    // show, the port or the net, and bring the hidden analyzer up with it.
    void the_canvas_menus_add_traces()
    {
        ShownCircuit shown;
        shown.open(circuit);
        // Puts b on nx by way of a stub, which gives the test a stub to open a menu on.
        port("b").connect_with_stub(ShownCircuit::circuit().find_net_by_path("nx"));
        GuiNetStub* stub = nullptr;
        // Stubs are listed among the canvas's ports, so the cast picks them out.
        for (GuiPort* item : ShownCircuit::canvas().ports())
            stub = dynamic_cast<GuiNetStub*>(item) ? static_cast<GuiNetStub*>(item) : stub;
        QVERIFY(stub);
        app().get_signal_analyzer()->set_signals({});
        std::vector<std::string> expected;
        std::vector<std::pair<QPointF, const char*>> menus;
        for (const char* name : {"x", "q"}) {
            // Only the first port with a free point is used, as the list must still be empty. The
            // wires below need exactly one entry in the same way, so port, wire and stub give one
            // menu each, three in all.
            if (const std::optional<QPointF> at = uncovered_point(port(name)); at && menus.empty()) {
                menus.emplace_back(*at, "Add to Signal Analyzer");
                expected.push_back(name);
            }
        }
        for (const std::string name : {"nq", "nk", "nx"})
            for (const GuiNetSegment* wire : ShownCircuit::canvas().find_net(name)->roots())
                if (const std::optional<QPointF> at = uncovered_point(*wire); at && menus.size() == 1) {
                    menus.emplace_back(*at, "Add to Signal Analyzer");
                    // A net's trace is named with a leading "#", so nq is expected as "#nq", while
                    // a port's trace has the bare name.
                    expected.push_back("#" + name);
                }
        menus.emplace_back(stub->scenePos(), "Add port trace");
        expected.push_back("#nx");
        QCOMPARE(menus.size(), std::size_t(3));
        for (const auto& [at, entry] : menus) {
            // Hidden again before each menu, so that being visible afterwards is the work of this
            // very entry.
            app().get_signal_analyzer()->hide();
            DialogAnswerer answers;
            answers.choose(entry);
            canvas_input::show_around(at);
            canvas_input::context_menu(at);
            QCOMPARE(answers.seen().size(), 1);
            QVERIFY2(!app().get_signal_analyzer()->isHidden(), entry);
        }
        app().get_signal_analyzer()->hide();
        // The traces pile up over the three menus, in the order in which these were opened.
        QCOMPARE(app().get_signal_analyzer()->signal_names(), expected);
    }

    // Inputs go in at the first column, so this port, added first, ends
    // last; outputs go in front of the comment column as it stands at each
    // insertion, so this port stays first.
    void the_test_sequence_gets_this_port_then_every_other_selected_one_data()
    {
        QTest::addColumn<bool>("as_output");
        QTest::newRow("as input") << false;
        QTest::newRow("as output") << true;
    }
    void the_test_sequence_gets_this_port_then_every_other_selected_one()
    {
        QFETCH(bool, as_output);
        ShownCircuit shown;
        shown.open_with_new_sequence(circuit);
        // Unlike the analyzer, the test sequence also accepts ports of parts, so k.in and t1.a are
        // expected in the result.
        select({"b", "k.in", "t1.a"});

        port("x").add_to_test_sequence(as_output);

        const QStringList added = ShownCircuit::texts(as_output ? header().outputs() : header().inputs());
        const QStringList other = ShownCircuit::texts(as_output ? header().inputs() : header().outputs());
        QCOMPARE(sorted(added), QStringList({"b", "k.in", "t1.a", "x"}));
        QCOMPARE(as_output ? added.first() : added.last(), QString("x"));
        // The list that receives the ports no longer holds the example entry, while the other list
        // keeps it.
        QCOMPARE(other, QStringList{"<example>"});
        // The condition on as_output skips the loop for inputs, as the question whether a column
        // is a net is asked of outputs only.
        for (int i = 0; as_output && i < added.size(); ++i)
            QVERIFY(!header().output_is_net(i));
        QCOMPARE(header().column_title(header().column_count() - 1), std::string("Comment"));
        QVERIFY(app().get_test_sequence_editor()->is_modified());
    }

    void the_static_ports_get_this_port_then_every_other_selected_one()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(circuit);
        select({"b", "t1.a"});

        port("x").add_as_static_port();

        const TestSequence& sequence = *ShownCircuit::document().get_test_sequence();
        QStringList added;
        // Each assignment is written as name=value; a newly added port has the value U, as in
        // "b=U".
        for (const auto& assignment : sequence.port_assignments())
            added << QString::fromStdString(assignment->port_name() + "=" + assignment->value());
        // Each goes in on top: this port, the first, ends at the bottom.
        QCOMPARE(sorted(added), QStringList({"b=U", "t1.a=U", "x=U"}));
        QCOMPARE(added.last(), QString("x=U"));
    }

    // Inside a sub-circuit the names still start at the root.
    void ports_and_nets_of_a_shown_sub_circuit_are_named_from_the_root()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(circuit);
        app().get_main_window()->enter_sub_circuit("t1");
        GuiNet* net = ShownCircuit::canvas().find_net("na");
        QVERIFY(net);

        // The port is looked up as "a" in the shown sub-circuit but recorded as t1.a.
        port("a").add_to_test_sequence(true);
        net->first_segment()->add_to_test_sequence_as_output();

        QCOMPARE(ShownCircuit::texts(header().outputs()), QStringList({"t1.a", "t1.na"}));
        // Both names have the same form, so only this flag tells the port in column 0 from the net
        // in column 1.
        QVERIFY(!header().output_is_net(0));
        QVERIFY(header().output_is_net(1));
    }
};

TAVRION_GUI_APP_TEST_MAIN(SignalEntriesTest)
#include "SignalEntriesTest.moc"
