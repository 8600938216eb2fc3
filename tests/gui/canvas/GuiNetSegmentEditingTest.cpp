#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Dict.h"
#include "app/CoreModel.h"
#include "app/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"

#include <QtTest>

namespace {

// One wire between two circuit-level ports: a comb whose root runs from the
// leftmost port to a vertical piece.
const QByteArray one_wire = "Pin Input a\n"
                            "Pin Output y\n"
                            "Net n a y\n";

GuiNet& wire()
{
    GuiNet* net = ShownCircuit::canvas().find_net("n");
    if (!net)
        qFatal("no net n");
    return *net;
}

GuiNetSegment& vertical_piece()
{
    for (GuiNetSegment* root : wire().roots())
        for (GuiNetSegment* child : root->children())
            if (!child->is_horizontal())
                return *child;
    qFatal("no vertical piece");
}

int tree_size(const GuiNetSegment& segment)
{
    int size = 1;
    for (const GuiNetSegment* child : segment.children())
        size += tree_size(*child);
    return size;
}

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
    Dict& jog = piece(piece(tree, "", 150, 50), "", 150, 120);
    piece(piece(jog, "", 250, 120), "y", 250, 200);
    wire().load_layout();
}

GuiNetSegment& root()
{
    return **wire().roots().begin();
}

QPointF middle(const GuiNetSegment& segment)
{
    return (segment.scenePos() + segment.end_point()) / 2;
}

} // namespace

class GuiNetSegmentEditingTest : public QObject {
    Q_OBJECT
private slots:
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

        QCOMPARE(vertical_piece().scenePos(), at + QPointF(31, 0));
        QVERIFY(!wire().is_selected());
        ShownCircuit::document().undo();
        QCOMPARE(vertical_piece().scenePos(), at);
    }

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

        canvas_input::drag(from, from + QPointF(target_x - at.x(), 0));

        QCOMPARE(vertical_piece().scenePos(), QPointF(expected_x, at.y()));
    }

    void a_click_toggles_the_net_and_opens_no_edit()
    {
        ShownCircuit shown;
        shown.open(one_wire);
        const QPointF on = middle(vertical_piece());
        canvas_input::show_around(on);
        const bool could_undo = ShownCircuit::document().can_undo();

        canvas_input::drag(on, on);
        QVERIFY(wire().is_selected());
        canvas_input::drag(on, on);
        QVERIFY(!wire().is_selected());

        QCOMPARE(ShownCircuit::document().can_undo(), could_undo);
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());

        // Away and back again: the net toggles and the move's edit closes.
        canvas_input::press(on);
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
        const QStringList all{"Add to Signal Analyzer", "|", "Add to Test Sequence", "|", "Add segment",
                              "Remove segment", "Split to Stubs", "|", "Show Drive Status", "|", "Rename",
                              "Delete", "|", "Add comment"};
        QCOMPARE(answers.seen()[0].entries, all);
        // Its only child carries a port: no jog to remove.
        QCOMPARE(answers.seen()[0].enabled_entries, (QStringList{"Add to Test Sequence", "Rename", "Delete", "Add comment"}));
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
        QTest::qWait(0);

        ShownCircuit::document().undo();
        QVERIFY(ShownCircuit::circuit().find_net_by_path("n"));
        QVERIFY(ShownCircuit::canvas().find_net("n"));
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
        GuiNetSegment& down = *root().child(0);
        const QPointF on = middle(down);
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.choose("Remove segment");

        canvas_input::context_menu(on);

        QCOMPARE(tree_size(root()), 3);
        GuiNetSegment& kept = *root().child(0);
        QCOMPARE(kept.scenePos().x(), 250.0);
        QCOMPARE(kept.child(0)->port(), ShownCircuit::canvas().find_port("y"));
        ShownCircuit::document().undo();
        QCOMPARE(tree_size(root()), 5);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiNetSegmentEditingTest)
#include "GuiNetSegmentEditingTest.moc"
