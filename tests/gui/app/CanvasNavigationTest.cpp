/*
 * Tests how a user finds the way around a circuit on the canvas: searching and marking ports,
 * going into sub-circuits and back, and exporting or making sub-circuits. Each test row opens the
 * same small circuit afresh through init(), acts on the real main window, and reads the outcome
 * from the canvas, the status bar and the document. The helpers at the top turn canvas items into
 * names, so that results can be compared with plain lists. The tests share the one application
 * object, so a row relies on cleanup() having put the document back.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Components/Component.h"
#include "document/LaidOutCircuit.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "tools/FindWindow_.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using program_probe::child;
using program_probe::document;
using program_probe::window;

namespace {

// Two instances of a local sub-circuit, a gate, circuit ports of one bit and
// a wide one, and four nets.
const QByteArray circuit_text = "Circuit Stage {\n"
                                "Pin Input i\n"
                                "Pin Output o\n"
                                "Unit And g\n"
                                "Net ni i g.a g.b\n"
                                "Net no g.out o\n"
                                "}\n"
                                "Pin Input a\n"
                                "Pin Input a2\n"
                                "Pin Output y\n"
                                "Port Output 8 bus\n"
                                "Unit Stage s1\n"
                                "Unit Stage s2\n"
                                "Unit And g\n"
                                "Net n_a a s1.i g.a\n"
                                "Net n_a2 a2 g.b\n"
                                "Net n_mid s1.o s2.i\n"
                                "Net n_y s2.o y\n";

GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

// A wrong path ends the whole program with a message, so callers can use the result without a null
// check.
GuiPort& port(const std::string& path)
{
    GuiPort* item = canvas().find_port(path);
    if (!item)
        qFatal("no port %s", path.c_str());
    return *item;
}

QString message()
{
    return window().statusBar()->currentMessage();
}

// What is selected on the canvas, by name: nets, components and port paths.
QSet<QString> selected_names()
{
    QSet<QString> names;
    for (GuiNet* net : canvas().nets())
        if (net->is_selected())
            names.insert(QString::fromStdString(net->get_net()->get_name()));
    for (GuiNode* node : canvas().nodes())
        if (node->is_selected())
            names.insert(QString::fromStdString(node->instance_name()));
    // port_items() also yields the ports on the nodes, such as "g.a", hence the path as the name;
    // drawn_places() reads ports() for the circuit's own.
    for (GuiPort* item : canvas().port_items())
        if (item->is_selected())
            names.insert(QString::fromStdString(item->path_name()));
    return names;
}

QSet<QString> port_names(const std::set<GuiPort*>& ports)
{
    QSet<QString> names;
    for (GuiPort* item : ports)
        names.insert(QString::fromStdString(item->path_name()));
    return names;
}

QRectF visible_area()
{
    QGraphicsView& view = canvas_input::view();
    // The viewport's rectangle becomes a polygon in scene coordinates; its bounding rectangle is
    // the area in sight.
    return view.mapToScene(view.viewport()->rect()).boundingRect();
}

// The same view to within a pixel: scroll bars move by whole pixels.
bool same_view(const QRectF& seen, const QRectF& wanted)
{
    // The size of a pixel in scene units: an area 400 wide shown on 800 pixels gives a tolerance
    // of 0.5.
    const double pixel = wanted.width() / canvas_input::view().viewport()->width();
    return std::abs(seen.left() - wanted.left()) <= pixel && std::abs(seen.top() - wanted.top()) <= pixel
           && std::abs(seen.right() - wanted.right()) <= pixel && std::abs(seen.bottom() - wanted.bottom()) <= pixel;
}

// A part of the canvas's extent, so that nothing clamps the view there.
QRectF inner_area()
{
    const QRectF extent = window().get_scene()->itemsBoundingRect();
    // An extent of 1000 x 500 from the origin gives the area from (200, 150) that is 400 wide and
    // 150 high, with room left on all sides.
    return QRectF(extent.x() + 0.2 * extent.width(), extent.y() + 0.3 * extent.height(), 0.4 * extent.width(),
                  0.3 * extent.height());
}

// Where the shown circuit draws its parts and its own ports, by name.
QMap<QString, QPointF> drawn_places()
{
    QMap<QString, QPointF> places;
    for (GuiNode* node : canvas().nodes())
        places.insert(QString::fromStdString(node->instance_name()), node->pos());
    for (GuiPort* item : canvas().ports())
        places.insert(QString::fromStdString(item->get_name()), item->pos());
    return places;
}

// Selections of nodes: none, a gate, a gate and a sub-circuit, two
// sub-circuits.
void add_selection_rows()
{
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("a gate only") << QStringList{"g"};
    QTest::newRow("one sub-circuit and a gate") << QStringList{"g", "s2"};
    QTest::newRow("two sub-circuits") << QStringList{"s1", "s2"};
}

// Selects the named nodes alone and tells the main window, as a click does;
// the selected sub-circuits, in the canvas's order.
QStringList select_nodes(const QStringList& names)
{
    // The nodes come as a set of pointers, ordered by address, so the order can differ between
    // runs. Tests take the expected names from this result and do not write an order down.
    QStringList sub_circuits;
    for (GuiNode* node : canvas().nodes()) {
        const QString name = QString::fromStdString(node->instance_name());
        node->set_selected(names.contains(name));
        if (names.contains(name) && node->is_circuit())
            sub_circuits << name;
    }
    window().update_sub_circuit_actions();
    return sub_circuits;
}

int edit_count()
{
    // The number of the version the current circuit stands at. The tests count on it rising by one
    // for an edit and falling back on undo.
    return document().get_current_circuit()->get_versions().current;
}

}

class CanvasNavigationTest : public QObject {
    Q_OBJECT

    ShownCircuit* _shown = nullptr;

private slots:
    // QtTest calls this before each test and each data row, and cleanup() after it, also when a
    // check has failed.
    void init()
    {
        _shown = new ShownCircuit;
        _shown->open(circuit_text);
        canvas_input::show_around(QPointF(0, 0));
        // An earlier row's message must not be taken for one of this row.
        window().statusBar()->clearMessage();
    }
    void cleanup()
    {
        // Deleting the fixture is what resets the document; it has to happen before the next
        // init() makes another one.
        delete _shown;
        _shown = nullptr;
    }

    // QtTest pairs this with the slot of the same name without "_data" and runs that slot once for
    // each row. The kinds are 0 for nets, 1 for ports and 2 for components.
    void a_search_selects_exactly_what_its_wildcard_matches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("message");
        QTest::newRow("nets by prefix") << 0 << "n_*" << QStringList{"n_a", "n_a2", "n_mid", "n_y"} << "";
        // The question mark stands for exactly one character, so "n_a" itself is not found.
        QTest::newRow("nets by one character") << 0 << "n_a?" << QStringList{"n_a2"} << "";
        QTest::newRow("no net") << 0 << "zz*" << QStringList{} << "Net not found.";
        // The pattern is held against the bare name, while the result is listed by path: gate g's
        // port "a" matches and shows up as "g.a".
        QTest::newRow("ports by their bare names") << 1 << "a*" << QStringList{"a", "a2", "g.a"} << "";
        QTest::newRow("case ignored") << 1 << "BU?" << QStringList{"bus"} << "";
        QTest::newRow("a node's name is no part of a port's") << 1 << "g.a" << QStringList{} << "Port not found.";
        QTest::newRow("components") << 2 << "s?" << QStringList{"s1", "s2"} << "";
        // As a wildcard this needs a real dot after the "s"; read as a regular expression it would
        // have found s1 and s2.
        QTest::newRow("a regular expression is only text") << 2 << "s.*" << QStringList{} << "Component not found.";
        QTest::newRow("an unknown kind only clears") << 3 << "*" << QStringList{} << "";
    }
    void a_search_selects_exactly_what_its_wildcard_matches()
    {
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        // A node and a port are selected beforehand, so that the comparison below also shows that
        // a search drops the old selection, even when it finds nothing.
        canvas().find_node("g")->set_selected(true);
        port("y").set_selected(true);
        window().find(kind, pattern);
        QCOMPARE(selected_names(), QSet<QString>(found.begin(), found.end()));
        // The scope operator is needed, as the fetched column "message" hides the helper function
        // of that name.
        QCOMPARE(::message(), message);
        // Enter Sub-Circuit follows a found selection like any other.
        QCOMPARE(child("actionEnter_Sub_Circuit")->isEnabled(), found.contains("s1"));
        if (kind == 1)
            QCOMPARE(port_names(window().found_ports()), QSet<QString>(found.begin(), found.end()));
    }

    void find_next_walks_the_found_ports_and_starts_again_after_the_last()
    {
        window().find(1, "?");
        const std::set<GuiPort*> found = window().found_ports();
        // Eight ports have a name of one character: a and y of the circuit, i and o on both s1 and
        // s2, and a and b on g. The names a2, bus and out are longer.
        QCOMPARE(found.size(), std::size_t(8));
        std::set<GuiPort*> visited{window().current_port()};
        // Seven steps from the first port must reach the other seven. A port visited twice would
        // leave the set of visited ports smaller than the found one.
        for (std::size_t step = 1; step < found.size(); ++step) {
            window().find_next(1);
            QVERIFY(window().highlight_item());
            visited.insert(window().current_port());
        }
        QCOMPARE(visited, found);
        window().find_next(1);
        // The walk follows the set's own order, so the step after the last port lands on its first
        // element.
        QCOMPARE(window().current_port(), *found.begin());

        // Other kinds have no next.
        GuiPort* current = window().current_port();
        // The pointer is kept, so that the check below also fails if the mark were taken away and
        // drawn anew.
        QGraphicsRectItem* mark = window().highlight_item();
        window().find_next(0);
        window().find_next(2);
        QCOMPARE(window().current_port(), current);
        QCOMPARE(window().highlight_item(), mark);
    }

    void find_next_with_one_match_stays_and_with_none_says_so_again()
    {
        window().find(1, "bus");
        // With a single match the step wraps round to the same port, which must keep its mark.
        window().find_next(1);
        QCOMPARE(window().current_port(), &port("bus"));
        QVERIFY(window().highlight_item());

        window().find(1, "zz");
        QVERIFY(!window().highlight_item());
        QVERIFY(!window().current_port());
        QCOMPARE(message(), QString("Port not found."));
        // Cleared so that the same words seen next can only come from find_next().
        window().statusBar()->clearMessage();
        window().find_next(1);
        QCOMPARE(message(), QString("Port not found."));
        QVERIFY(!window().highlight_item());
    }

    void a_found_port_is_framed_in_green_just_under_it()
    {
        window().find(1, "bus");
        GuiPort& found = port("bus");
        const QGraphicsRectItem* mark = window().highlight_item();
        QVERIFY(mark);
        const QRectF bounds = found.boundingRect();
        const QPointF place = found.scenePos();
        // The frame is 4 units wider at either side and 1 unit higher at top and bottom. A port at
        // (100, 50) with bounds (-5, -5, 10, 10) gets the frame (91, 44, 18, 12).
        QCOMPARE(mark->rect(), QRectF(place.x() + bounds.x() - 4, place.y() + bounds.y() - 1, bounds.width() + 8,
                                      bounds.height() + 2));
        QCOMPARE(mark->pen().color(), QColor("green"));
        QCOMPARE(mark->pen().widthF(), 2.0);
        QColor fill("green");
        // The fill is see-through, at 80 of 255.
        fill.setAlpha(80);
        QCOMPARE(mark->brush().color(), fill);
        QCOMPARE(mark->brush().style(), Qt::SolidPattern);
        // One step lower in the stacking order, so the port is drawn over its frame.
        QCOMPARE(mark->zValue(), found.zValue() - 1);
        QCOMPARE(mark->scene(), window().get_scene());

        window().remove_highlight();
        QVERIFY(!window().highlight_item());
    }

    void the_found_items_are_forgotten_when_the_canvas_is_rebuilt()
    {
        // One search of either kind, as the checks below look at both lists.
        window().find(0, "n_*");
        window().find(1, "a*");
        QVERIFY(window().highlight_item());
        // Going into a sub-circuit shows other items, so pointers kept from the search would no
        // longer belong to what is on the canvas.
        window().enter_sub_circuit("s1");
        QVERIFY(window().found_nets().empty());
        QVERIFY(window().found_ports().empty());
        QVERIFY(!window().current_port());
        QVERIFY(!window().highlight_item());
        window().find_next(1);
        QCOMPARE(message(), QString("Port not found."));
        window().leave_sub_circuit();
    }

    // Ctrl+F opens the find window for ports; a pattern marks every match,
    // Find Next walks them, Close takes the mark away.
    void ctrl_f_a_pattern_and_find_next_mark_ports_on_the_canvas()
    {
        FindWindow_& find = *GuiApp::instance()->get_find_window();
        const auto button = [&find](const char* name) { return find.findChild<QPushButton*>(name); };
        auto& pattern = *find.findChild<QLineEdit*>("_search_term_line_edit");
        // Starting from the net mode makes the check for the port button prove that Ctrl+F
        // switched the window over.
        find.set_net_mode();
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find.isVisible());
        QVERIFY(find.findChild<QRadioButton*>("_port_radio_button")->isChecked());

        pattern.setText("a*");
        QTest::keyClick(&pattern, Qt::Key_Return);
        QSet<QString> marked;
        for (GuiPort* item : window().found_ports()) {
            QVERIFY(item->is_selected());
            marked << QString::fromStdString(item->path_name());
        }
        QCOMPARE(marked, (QSet<QString>{"a", "a2", "g.a"}));
        QVERIFY(!port("y").is_selected());
        GuiPort* first = window().current_port();
        QVERIFY(window().highlight_item());
        button("_find_next_button")->click();
        // Three ports match, so one step has to end at another port.
        QVERIFY(window().current_port() != first);
        QVERIFY(window().highlight_item());

        button("_close_button")->click();
        QVERIFY(!window().highlight_item());
        QVERIFY(find.isHidden());
    }

    void highlight_port_goes_to_the_root_first_and_marks_in_red()
    {
        // The path "s1.i" counts from the root. Starting inside s2 makes the call climb up before
        // it can find the port.
        window().enter_sub_circuit("s2");
        window().highlight_port("s1.i");
        QVERIFY(document().is_at_root());
        QVERIFY(!child<QPushButton>("_circuit_move_up")->isEnabled());
        QCOMPARE(child<QLineEdit>("_circuit_path")->text(), QString::fromStdString(document().get_circuit_path_text()));
        const QGraphicsRectItem* mark = window().highlight_item();
        QVERIFY(mark);
        QCOMPARE(mark->pen().color(), QColor("red"));
        QCOMPARE(mark->zValue(), port("s1.i").zValue() - 1);

        // A port that is gone: no mark and no word.
        window().remove_highlight();
        window().highlight_port("s9.i");
        QVERIFY(!window().highlight_item());
        // init() cleared the status bar, so an empty text means that nothing was reported since.
        QCOMPARE(message(), QString());
    }

    void every_circuit_gets_back_the_view_it_was_left_at()
    {
        QGraphicsView& view = canvas_input::view();
        // Ignoring the aspect ratio lets the horizontal and vertical zoom differ, so a restored
        // view has to bring back both.
        view.fitInView(inner_area(), Qt::IgnoreAspectRatio);
        const QRectF root_seen = visible_area();

        window().enter_sub_circuit("s1");
        view.fitInView(inner_area(), Qt::IgnoreAspectRatio);
        const QRectF sub_seen = visible_area();
        window().leave_sub_circuit();
        QVERIFY(same_view(visible_area(), root_seen));
        // Going down and up again and again moves and zooms nothing.
        for (int visit = 0; visit < 3; ++visit) {
            // One visit could hide a small shift within the pixel allowed; repeated visits would
            // add such shifts up.
            window().enter_sub_circuit("s1");
            QVERIFY(same_view(visible_area(), sub_seen));
            window().leave_sub_circuit();
            QVERIFY(same_view(visible_area(), root_seen));
        }

        // Undo makes new circuit objects; the path still finds the view.
        program_probe::edit_circuit();
        document().undo();
        window().enter_sub_circuit("s1");
        QVERIFY(same_view(visible_area(), sub_seen));
        window().leave_sub_circuit();

        // A circuit never stored leaves the view as it is.
        const QRectF now = visible_area();
        // Nothing in this test goes into s2, so no view was stored for it. The cast gives null if
        // the component is not a circuit, which the next check catches.
        const auto* never_entered = dynamic_cast<LaidOutCircuit*>(document().get_current_circuit()->find_component("s2"));
        QVERIFY(never_entered);
        window().restore_view(never_entered);
        // Compared exactly, without the pixel of slack, as the view must not move at all.
        QCOMPARE(visible_area(), now);
    }

    void enter_takes_the_first_selected_sub_circuit_in_the_canvas_order_data()
    {
        add_selection_rows();
    }
    void enter_takes_the_first_selected_sub_circuit_in_the_canvas_order()
    {
        QFETCH(QStringList, selected);
        // value(0) gives an empty string for an empty list, which stands for "no sub-circuit
        // selected" in the checks below.
        const QString expected = select_nodes(selected).value(0);
        QAction* enter = child("actionEnter_Sub_Circuit");
        QCOMPARE(enter->isEnabled(), !expected.isEmpty());
        // Triggered in the rows without a sub-circuit too: the document must then still be at the
        // root.
        enter->trigger();
        QCOMPARE(QString::fromStdString(document().get_current_circuit()->get_name()),
                 expected.isEmpty() ? QString::fromStdString(document().get_root_circuit()->get_name()) : expected);
        if (!expected.isEmpty())
            window().leave_sub_circuit();
    }

    // Each selected sub-circuit goes to a circuit file and a layout file of
    // its own, as its node's menu writes them, in the canvas's order: opened,
    // each shows what its node held, drawn where it was drawn inside.
    void export_writes_each_selected_sub_circuit_to_files_of_its_own_data()
    {
        add_selection_rows();
    }
    void export_writes_each_selected_sub_circuit_to_files_of_its_own()
    {
        QFETCH(QStringList, selected);
        // Drawn apart from where a new drawing would put it.
        window().enter_sub_circuit("s1");
        ShownCircuit::edit([] {
            canvas().find_node("g")->setPos(321, 123);
            canvas().store_layout();
        });
        // Read while s1 is still shown, as drawn_places() sees just the circuit on the canvas.
        const QMap<QString, QPointF> inside = drawn_places();
        window().leave_sub_circuit();
        const QStringList exported = select_nodes(selected);
        QAction* export_circuit = child("actionExport_Circuit_to_File");
        QCOMPARE(export_circuit->isEnabled(), !exported.isEmpty());
        {
            DialogAnswerer answers;
            // The paths are queued in the order in which the export is expected to ask for them,
            // so that each file name meets its own sub-circuit.
            for (const QString& name : exported)
                answers.type_path(_shown->path(name + ".ctc"));
            export_circuit->trigger();
            for (const auto& seen : answers.seen())
                QCOMPARE(seen.title, QString("Save Circuit File As..."));
        }
        for (const QString& name : exported) {
            QVERIFY(QFileInfo::exists(_shown->path(name + ".clt")));
            document().open_file(_shown->path(name + ".ctc"));
            // Stage has the two pins i and o and the two nets ni and no.
            QCOMPARE(document().get_root_circuit()->get_ports().size(), std::size_t(2));
            QCOMPARE(document().get_root_circuit()->get_nets().size(), std::size_t(2));
            // The gate was moved inside s1 alone, so places are compared for s1 only; for s2 it is
            // enough that the same names are drawn.
            if (name == "s1")
                QCOMPARE(drawn_places(), inside);
            else
                QCOMPARE(drawn_places().keys(), inside.keys());
        }
    }

    void a_sub_circuit_node_taken_into_the_selection_offers_enter()
    {
        QAction* enter = child("actionEnter_Sub_Circuit");
        const QPointF corner = canvas().find_node("s1")->get_pos();
        canvas_input::show_around(corner);
        // The band starts on empty canvas up and left of the box's corner.
        QPointF start = corner;
        // Walks in steps of 5 units until no item lies under the point; a drag begun on an item
        // would not draw a band.
        while (window().get_scene()->itemAt(start, QTransform()))
            start -= QPointF(5, 5);
        // The band ends 5 units past the corner, so it overlaps just a small part of the node, and
        // that must be enough to select it.
        canvas_input::drag(start, corner + QPointF(5, 5));
        QVERIFY(canvas().find_node("s1")->is_selected());
        QVERIFY(enter->isEnabled());
        // A drag without any distance is a click on empty canvas, which clears the selection.
        canvas_input::drag(start, start);
        QVERIFY(!enter->isEnabled());
    }

    void make_sub_circuit_is_one_edit()
    {
        const int before = edit_count();
        {
            DialogAnswerer answers;
            answers.press("OK"); // the suggested type name
            child("actionMake_sub_circuit")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Type name:"));
        }
        // However many changes the action makes, they must count as one version, so that a single
        // undo takes them all back.
        QCOMPARE(edit_count(), before + 1);
        document().undo();
        QCOMPARE(edit_count(), before);
    }

    void make_sub_circuit_places_the_new_node_at_the_centre_of_the_view()
    {
        canvas_input::show_around(QPointF(321, 123));
        const QPointF centre = visible_area().center();
        // The new node is told by its pointer not being in this set. That works as long as the
        // canvas keeps its existing node objects through the edit.
        const std::set<GuiNode*> before = canvas().nodes();
        {
            DialogAnswerer answers;
            answers.press("OK");
            window().make_sub_circuit();
        }
        GuiNode* made = nullptr;
        for (GuiNode* node : canvas().nodes())
            if (!before.count(node))
                made = node;
        QVERIFY(made);
        QVERIFY(made->is_circuit());
        // One scene unit of slack on either axis allows for rounding of the centre.
        QVERIFY(std::abs(made->scenePos().x() - centre.x()) <= 1);
        QVERIFY(std::abs(made->scenePos().y() - centre.y()) <= 1);
    }

    void make_sub_circuit_leaves_a_read_only_circuit_alone()
    {
        // The document fixture's imported sub-circuit u1 is read-only.
        DocumentFixture fixture;
        fixture.open("main.ctc");
        window().enter_sub_circuit("u1");
        QVERIFY(document().get_current_circuit()->is_read_only());
        const int before = edit_count();
        const std::size_t nodes = canvas().nodes().size();
        // No dialog answer is queued here: the refusal has to come before a type name is asked
        // for.
        window().make_sub_circuit();
        QCOMPARE(edit_count(), before);
        QCOMPARE(canvas().nodes().size(), nodes);
        QCOMPARE(message(), QString("Circuit is read only."));
        window().leave_sub_circuit();
    }
};

// The test class is declared in this source file, so its moc output is included below; without it
// the Q_OBJECT parts would not link.
TAVRION_GUI_APP_TEST_MAIN(CanvasNavigationTest)
#include "CanvasNavigationTest.moc"
