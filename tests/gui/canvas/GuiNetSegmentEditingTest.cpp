/*
 * Works on drawn wires with simulated mouse and menu input and checks the resulting tree of
 * segments, in which a segment's children start where other pieces branch off or go on. The simple
 * tests use the wire as the canvas draws it; those about jogs first write a layout record into the
 * net and let load_layout() build the tree from it. Edits are then checked together with undo,
 * which has to take each of them back in one step. Segments are mostly fetched anew after an edit,
 * and pointers are kept across one just where the test asks which segment survived. Modifier keys
 * are set through a test hook that cleanup() resets.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"
#include "tools/NetListWindow.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <QtTest>

namespace {

// One wire between two circuit-level ports: a comb whose root runs from the
// leftmost port to a vertical piece.
const QByteArray one_wire = "Pin Input a\n"
                            "Pin Output y\n"
                            "Net n a y\n";

// Looked up at each call, so that after an undo or redo the caller gets the net item that is on
// the canvas now.
GuiNet& wire()
{
    GuiNet* net = ShownCircuit::canvas().find_net("n");
    if (!net)
        qFatal("no net n");
    return *net;
}

// Looks just one level below the roots, which is enough for one_wire, where the vertical piece
// hangs directly on the root. Call it again after an undo instead of keeping the reference.
GuiNetSegment& vertical_piece()
{
    for (GuiNetSegment* root : wire().roots())
        for (GuiNetSegment* child : root->children())
            if (!child->is_horizontal())
                return *child;
    qFatal("no vertical piece");
}

// Counts the segment itself and everything below it, so a single piece without children gives 1.
int tree_size(const GuiNetSegment& segment)
{
    int size = 1;
    for (const GuiNetSegment* child : segment.children())
        size += tree_size(*child);
    return size;
}

// Appends one child record to parent and returns it, so that calls can be nested to go deeper. x
// and y are the start of the piece, and an empty port name means that it ends at no port.
Dict& piece(Dict& parent, const char* port, double x, double y)
{
    Dict& record = parent.add_list_item("children");
    record.set_string("port_name", port);
    record.set_double("x", x);
    record.set_double("y", y);
    return record;
}

// From a across, down, across a jog with no port, down again and across to y.
void draw_five_pieces()
{
    ShownCircuit::canvas().find_port("a")->set_pos(40, 50);
    ShownCircuit::canvas().find_port("y")->set_pos(400, 200);
    Dict& tree = wire().get_net()->get_dict("layout").get_or_add_dict("segment_layout");
    tree.set_string("port_name", "a");
    tree.set_double("x", 40);
    tree.set_double("y", 50);
    // The inner call makes the first vertical piece from (150, 50), the outer one the jog that
    // starts at its lower end (150, 120). The next line goes on from (250, 120) down to 200 and
    // across to y, which makes five pieces with the root.
    Dict& jog = piece(piece(tree, "", 150, 50), "", 150, 120);
    piece(piece(jog, "", 250, 120), "y", 250, 200);
    // The record is mere data until load_layout() reads it, so segments have to be fetched after
    // this call.
    wire().load_layout();
}

// a across to a vertical piece at x 150 from 40 down to 200, with z joining
// at 70 and y at 200.
void draw_comb_with_two_branches()
{
    ShownCircuit::canvas().find_port("a")->set_pos(40, 40);
    ShownCircuit::canvas().find_port("z")->set_pos(300, 70);
    ShownCircuit::canvas().find_port("y")->set_pos(300, 200);
    Dict& tree = wire().get_net()->get_dict("layout").get_or_add_dict("segment_layout");
    tree.set_string("port_name", "a");
    tree.set_double("x", 40);
    tree.set_double("y", 40);
    // Both branches are children of this one piece. With the root that makes four segments, the
    // count to which undo must return later.
    Dict& down = piece(tree, "", 150, 40);
    piece(down, "z", 150, 70);
    piece(down, "y", 150, 200);
    wire().load_layout();
}

// The net must be drawn, since the first root is dereferenced without a check.
GuiNetSegment& root()
{
    return **wire().roots().begin();
}

// Segments are straight, so the point halfway between start and end lies on the piece and serves
// as the place to press.
QPointF middle(const GuiNetSegment& segment)
{
    return (segment.scenePos() + segment.end_point()) / 2;
}

} // namespace

class GuiNetSegmentEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also after a failed one. Without it
    // the modifiers of one test would still be held in the next.
    void cleanup() { set_keyboard_modifiers_for_test(std::nullopt); }

    void a_segment_moves_only_across_its_own_direction_as_one_undoable_step()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        GuiNetSegment& piece = vertical_piece();
        const QPointF at = piece.scenePos();
        const QPointF from = middle(piece);
        canvas_input::show_around(from);
        set_keyboard_modifiers_for_test(Qt::ControlModifier);

        canvas_input::drag(from, from + QPointF(31, 17));

        // The drag went (31, 17), but a vertical piece takes just the 31 in x. The drag must not
        // count as a click either, so the net stays unselected.
        QCOMPARE(vertical_piece().scenePos(), at + QPointF(31, 0));
        QVERIFY(!wire().is_selected());
        ShownCircuit::document().undo();
        QCOMPARE(vertical_piece().scenePos(), at);
    }

    // The expected values are the nearest multiples of 23: 57 / 23 is about 2.48, which gives 2 *
    // 23 = 46; -12 is nearer to -23 than to 0, and -11 is nearer to 0. The two negative rows stand
    // on either side of the halfway point.
    void shift_puts_the_moving_coordinate_on_the_grid_data()
    {
        QTest::addColumn<int>("target_x");
        QTest::addColumn<double>("expected_x");
        QTest::newRow("57") << 57 << 46.0;
        QTest::newRow("-12") << -12 << -23.0;
        QTest::newRow("-11") << -11 << 0.0;
    }
    void shift_puts_the_moving_coordinate_on_the_grid()
    {
        QFETCH(int, target_x);
        QFETCH(double, expected_x);
        ShownCircuit shown;
        shown.open(one_wire);
        GuiNetSegment& piece = vertical_piece();
        const QPointF at = piece.scenePos();
        const QPointF from = middle(piece);
        canvas_input::show_around(from);
        set_keyboard_modifiers_for_test(Qt::ShiftModifier | Qt::ControlModifier);

        // The pressed point has the same x as the vertical piece, so this offset brings the piece
        // to target_x before it is put on the grid.
        canvas_input::drag(from, from + QPointF(target_x - at.x(), 0));

        QCOMPARE(vertical_piece().scenePos(), QPointF(expected_x, at.y()));
    }

    void a_click_toggles_the_net_and_opens_no_edit()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        // Noted first, because the test asks that clicks leave the undo state as it was, not that
        // there is nothing to undo.
        const bool could_undo = ShownCircuit::document().can_undo();

        // A drag without any distance is a click.
        canvas_input::drag(on, on);
        QVERIFY(wire().is_selected());
        canvas_input::drag(on, on);
        QVERIFY(!wire().is_selected());

        QCOMPARE(ShownCircuit::document().can_undo(), could_undo);
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());

        // Away and back again: the net toggles and the move's edit closes.
        canvas_input::press(on);
        // Sent event by event, because the path has to leave the starting point and come back
        // before the button is released.
        canvas_input::move(on + QPointF(30, 0));
        canvas_input::move(on);
        canvas_input::release(on);
        QVERIFY(wire().is_selected());
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());
    }

    void the_menu_offers_what_an_editable_wire_allows()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.dismiss();

        canvas_input::context_menu(on);

        QCOMPARE(answers.seen().size(), 1);
        // The "|" entries are the separators between the groups; they do not turn up among the
        // enabled entries.
        const QStringList all{"Add to Signal Analyzer", "|", "Add to Test Sequence", "|", "Add segment",
                              "Remove segment", "Split to Stubs", "|", "Show Drive Status", "|", "Rename",
                              "Delete", "|", "Add comment"};
        QCOMPARE(answers.seen()[0].entries, all);
        // Its only child carries a port: no jog to remove.
        QCOMPARE(answers.seen()[0].enabled_entries,
                 (QStringList{"Add to Signal Analyzer", "Add to Test Sequence", "Add segment", "Show Drive Status",
                              "Rename", "Delete", "Add comment"}));
        QVERIFY(!vertical_piece().is_menu_open());
    }

    void delete_from_the_menu_is_one_undoable_edit()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.choose("Delete");

        canvas_input::context_menu(on);

        QVERIFY(!ShownCircuit::canvas().find_net("n"));
        QVERIFY(!ShownCircuit::circuit().find_net_by_path("n"));
        QVERIFY(!ShownCircuit::document().get_unsaved_file_circuits().empty());
        // Lets the event loop run once, so that work left pending by the deletion, such as
        // deferred deletes, is done before undo brings the net back.
        QTest::qWait(0);

        ShownCircuit::document().undo();
        QVERIFY(ShownCircuit::circuit().find_net_by_path("n"));
        QVERIFY(ShownCircuit::canvas().find_net("n"));
        // The menu was opened on a piece of the deleted net; the piece drawn after the undo must
        // not think that it is still open.
        QVERIFY(!vertical_piece().is_menu_open());
        ShownCircuit::document().redo();
        QVERIFY(!ShownCircuit::canvas().find_net("n"));
    }

    void remove_segment_takes_a_jog_out_as_one_undoable_edit()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        draw_five_pieces();
        QCOMPARE(tree_size(root()), 5);
        // The first vertical piece, at x = 150. It leads to the jog, which has no port and so can
        // be taken out.
        GuiNetSegment& down = *root().child(0);
        const QPointF on = middle(down);
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.choose("Remove segment");

        canvas_input::context_menu(on);

        // The removed piece and its jog are two segments, 5 - 2 = 3. The vertical piece that is
        // left is the one at x = 250, and it leads straight to y.
        QCOMPARE(tree_size(root()), 3);
        GuiNetSegment& kept = *root().child(0);
        QCOMPARE(kept.scenePos().x(), 250.0);
        QCOMPARE(kept.child(0)->port(), ShownCircuit::canvas().find_port("y"));
        ShownCircuit::document().undo();
        QCOMPARE(tree_size(root()), 5);
    }

    void add_segment_puts_a_jog_into_a_vertical_piece_with_the_branches_on_their_side()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\nPin Output y z\nNet n a y z\n");
        draw_comb_with_two_branches();
        // These pointers are kept over the edit on purpose, since the checks below ask which of
        // the old segments end up above and below the jog.
        GuiNetSegment* down = root().child(0);
        GuiNetSegment* to_z = ShownCircuit::canvas().find_port("z")->get_segment();
        GuiNetSegment* to_y = ShownCircuit::canvas().find_port("y")->get_segment();
        // y = 100 lies between the branch to z at 70 and the branch to y at 200, so one branch has
        // to end up on each side.
        canvas_input::show_around(QPointF(150, 100));
        DialogAnswerer answers;
        answers.choose("Add segment");

        canvas_input::context_menu(QPointF(150, 100));

        QCOMPARE(tree_size(root()), 6);
        GuiNetSegment* upper = root().child(0);
        QCOMPARE(upper->child_count(), 2);
        // The cut pieces move 8 apart from the old x of 150: the upper one to 142, the lower one
        // to 158. The upper piece is new and ends at the clicked y, with the branch to z and the
        // jog as its two children.
        QCOMPARE(upper->scenePos(), QPointF(142, 40));
        QCOMPARE(upper->end_point().y(), 100.0);
        QCOMPARE(to_z->parent(), upper);
        // The old segment lives on as the lower piece, so its parent is now the jog.
        GuiNetSegment* jog = down->parent();
        QCOMPARE(jog->parent(), upper);
        QCOMPARE(jog->scenePos().y(), 100.0);
        QCOMPARE(down->scenePos(), QPointF(158, 100));
        QCOMPARE(to_y->parent(), down);
        // Counted from a freshly opened circuit: the whole insertion is one version.
        QCOMPARE(ShownCircuit::document().get_current_circuit()->get_versions().current, 1);
        ShownCircuit::document().undo();
        QCOMPARE(tree_size(root()), 4);
    }

    void add_segment_on_the_root_keeps_its_port_on_the_root()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        GuiNetSegment* first = &root();
        GuiPort* end = root().port();
        const QPointF at = middle(root());

        // Called directly, without the menu. The root object must stay the root and keep its port,
        // because the new pieces go in after it.
        first->insert_segments(at);

        QCOMPARE(wire().roots().size(), std::size_t(1));
        QCOMPARE(&root(), first);
        QCOMPARE(root().port(), end);
        // The wire of three pieces has gained two, the jog and the rest of the old root.
        QCOMPARE(tree_size(root()), 5);
        GuiNetSegment* jog = root().child(0);
        QVERIFY(!jog->is_horizontal());
        QCOMPARE(jog->scenePos().x(), at.x());
        QCOMPARE(jog->child(0)->child_count(), 1);
    }

    void a_read_only_wire_offers_only_what_changes_nothing()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", one_wire);
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        GuiApp::instance()->enter_sub_circuit("u1");
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.dismiss();

        canvas_input::context_menu(on);

        // value(0) gives a default entry when no menu was seen, so the comparison then fails
        // instead of reading past the end of the list.
        QCOMPARE(answers.seen().value(0).enabled_entries,
                 (QStringList{"Add to Signal Analyzer", "Add to Test Sequence", "Show Drive Status"}));
    }

    void show_drive_status_opens_the_net_list_on_the_wire()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        canvas_input::choose_in_context_menu(on, "Show Drive Status");
        NetListWindow& nets = *GuiApp::instance()->get_net_list_window();
        QVERIFY(nets.isVisible());
        const auto* tree = nets.findChild<QTreeWidget*>("_net_tree_widget");
        QCOMPARE(tree->currentItem()->text(0), QString("n"));
        // With this filter on, just a is listed, although the net also connects y.
        QVERIFY(nets.findChild<QCheckBox*>("drivers_only")->isChecked());
        const auto* ports = nets.findChild<QTreeWidget*>("_port_list_widget");
        QCOMPARE(ports->topLevelItemCount(), 1);
        QCOMPARE(ports->topLevelItem(0)->text(0), QString("a"));
        // The window belongs to the application and not to this test, so both boxes are cleared
        // and it is hidden again.
        nets.findChild<QCheckBox*>("drivers_only")->setChecked(false);
        nets.findChild<QCheckBox*>("connected_nets")->setChecked(false);
        nets.hide();
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiNetSegmentEditingTest)
#include "GuiNetSegmentEditingTest.moc"
