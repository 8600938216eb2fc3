/*
 * Checks the rules that decide what happens when one end of a connection is dropped on a port or a
 * wire. The rules are plain functions fed with values from port() and stub(), so no scene or
 * circuit is needed. A slot ending in _data fills a table, and the slot of the same name without
 * that ending runs once per row and compares the result with the expected columns. The remaining
 * slots compare names and message texts literally.
 */
#include "Support/TestMain.h"
#include "canvas/ConnectionRules.h"

#include <QtTest>

#include <set>
#include <string>

using End = ConnectionRules::End;
using Action = ConnectionRules::Action;
using Role = ConnectionRules::Role;
using Anchor = ConnectionRules::Anchor;

// Table columns hold their cells as Qt meta types, so the column types are declared here; the
// macro has to stand outside a namespace.
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Role)
Q_DECLARE_METATYPE(Anchor)

namespace {

// The values fill End by position: stub flag, net, drawn, width. With the defaults the port is
// free.
End port(int width, bool has_net = false, bool drawn = false)
{
    return End{false, has_net, drawn, width};
}

// Net and drawn get the same flag, so a stub is either free or on a drawn net whose width it
// carries: stub(true, 8) becomes {true, true, true, 8}.
End stub(bool drawn, int net_width = 0)
{
    return End{true, drawn, drawn, net_width};
}

} // namespace

class ConnectionRulesTest : public QObject {
    Q_OBJECT

private slots:
    void a_port_onto_a_port_follows_the_rules_data()
    {
        QTest::addColumn<End>("source");
        QTest::addColumn<End>("target");
        QTest::addColumn<bool>("same_node");
        QTest::addColumn<bool>("opposite");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Role>("mover");
        QTest::addColumn<bool>("flash");
        QTest::addColumn<bool>("push_bend");

        const Role s = Role::Source;
        const Role t = Role::Target;
        QTest::newRow("two free ports") << port(1) << port(1) << false << false << Action::NewNet << s << true << false;
        QTest::newRow("widths differ") << port(1) << port(8) << false << false << Action::RefuseWidth << s << true << false;
        QTest::newRow("both on nets") << port(1, true) << port(1, true) << false << false << Action::RefuseMerge << s << true
                                      << false;
        // The end on the drawn net stays and the other one moves, so here the target is the mover.
        QTest::newRow("source on a drawn net")
            << port(4, true, true) << port(4) << false << false << Action::AttachToWire << t << true << false;
        QTest::newRow("target on an undrawn net")
            << port(4) << port(4, true) << false << false << Action::JoinNet << s << true << false;
        // Drawn but without a net is a contradictory state, and the plan reports it instead of
        // choosing a connection.
        QTest::newRow("drawn target without a net")
            << port(1) << port(1, false, true) << false << false << Action::InternalError << s << true << false;
        QTest::newRow("loop round a node") << port(2) << port(2) << true << true << Action::Loop << s << true << false;
        // The width is compared before the loop is considered: 2 against 1 is refused although the
        // flags would allow a loop.
        QTest::newRow("loop of different widths")
            << port(2) << port(1) << true << true << Action::RefuseWidth << s << true << false;
        // Same node but not opposite: an ordinary new net, and the one row that expects push_bend.
        QTest::newRow("one side of a node") << port(1) << port(1) << true << false << Action::NewNet << s << true << true;
        // A drawn end takes precedence over the loop, although both flags are set.
        QTest::newRow("one node, a drawn end")
            << port(1, true, true) << port(1) << true << true << Action::AttachToWire << t << true << false;
        QTest::newRow("two stubs") << stub(false) << stub(false) << false << false << Action::RefuseStubPair << s << true
                                   << false;
        // Both ends have nets, so the merge is refused; this is the one row that expects no flash.
        QTest::newRow("drawn stub onto a drawn port")
            << stub(true, 1) << port(1, true, true) << false << false << Action::RefuseMerge << t << false << false;
        QTest::newRow("free port onto a drawn stub")
            << port(8) << stub(true, 8) << false << false << Action::AttachToWire << s << true << false;
        QTest::newRow("port of another width onto a drawn stub")
            << port(1) << stub(true, 8) << false << false << Action::RefuseWidth << s << true << false;
        QTest::newRow("netted undrawn port onto a drawn stub")
            << port(8, true) << stub(true, 8) << false << false << Action::RefuseMerge << s << true << false;
        // The free stub has width 0, yet 0 against 1 is no width refusal: without a net it has no
        // width to disagree with.
        QTest::newRow("free stub onto a drawn port")
            << stub(false) << port(1, true, true) << false << false << Action::AttachToWire << s << true << false;
        QTest::newRow("free stub onto a free port")
            << stub(false) << port(1) << false << false << Action::ChooseNet << s << true << false;
    }

    void a_port_onto_a_port_follows_the_rules()
    {
        QFETCH(End, source);
        QFETCH(End, target);
        QFETCH(bool, same_node);
        QFETCH(bool, opposite);
        const ConnectionRules::Plan plan = ConnectionRules::to_port(source, target, same_node, opposite);
        QFETCH(Action, action);
        QFETCH(Role, mover);
        QFETCH(bool, flash);
        QFETCH(bool, push_bend);
        QCOMPARE(plan.action, action);
        // The mover is compared just for these three actions; in the other rows the column has no
        // effect.
        if (action == Action::JoinNet || action == Action::AttachToWire || action == Action::RefuseMerge)
            QCOMPARE(plan.mover, mover);
        QCOMPARE(plan.flash, flash);
        QCOMPARE(plan.push_bend, push_bend);
    }

    void a_port_onto_a_wire_is_checked_before_anything_is_drawn_data()
    {
        QTest::addColumn<End>("source");
        QTest::addColumn<int>("wire_width");
        QTest::addColumn<Action>("action");
        QTest::newRow("free port") << port(4) << 4 << Action::AttachToWire;
        QTest::newRow("other width") << port(1) << 4 << Action::RefuseWidth;
        QTest::newRow("port already on a net") << port(4, true) << 4 << Action::RefuseMerge;
        QTest::newRow("free stub") << stub(false) << 4 << Action::AttachToWire;
        QTest::newRow("drawn stub") << stub(true, 4) << 4 << Action::RefuseMerge;
    }

    void a_port_onto_a_wire_is_checked_before_anything_is_drawn()
    {
        QFETCH(End, source);
        QFETCH(int, wire_width);
        QFETCH(Action, action);
        QCOMPARE(ConnectionRules::to_wire(source, wire_width).action, action);
    }

    // A segment of odd depth is the anchor itself. An even depth goes one step to an odd one:
    // depth 2 to its parent at 1, the root at 0 to its first child at 1. A root without children
    // has no such neighbour, hence None.
    void a_branch_leaves_from_an_odd_depth_segment_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("children");
        QTest::addColumn<Anchor>("anchor");
        QTest::newRow("root") << 0 << true << Anchor::FirstChild;
        QTest::newRow("bare root") << 0 << false << Anchor::None;
        QTest::newRow("child of the root") << 1 << false << Anchor::Self;
        QTest::newRow("grandchild") << 2 << true << Anchor::Parent;
        QTest::newRow("great-grandchild") << 3 << true << Anchor::Self;
    }

    void a_branch_leaves_from_an_odd_depth_segment()
    {
        QFETCH(int, depth);
        QFETCH(bool, children);
        QFETCH(Anchor, anchor);
        QCOMPARE(ConnectionRules::anchor_for(depth, children), anchor);
    }

    void a_new_net_takes_the_first_free_name()
    {
        std::set<std::string> taken;
        // Captured by reference, so the second call sees the names put into the set after the
        // lambda was made.
        const auto is_taken = [&taken](const std::string& name) { return taken.count(name) > 0; };
        QCOMPARE(ConnectionRules::net_name_for("a", is_taken), std::string("a_net"));
        taken = {"a_net", "a_net1"};
        QCOMPARE(ConnectionRules::net_name_for("a", is_taken), std::string("a_net2"));
    }

    // The text keeps the order of the arguments, 'x' with 8 and then 'y' with 1, so the caller
    // decides which port is named first.
    void the_width_refusal_names_the_target_first()
    {
        QCOMPARE(ConnectionRules::width_refusal_text("x", 8, "y", 1), QString("Size of port 'x'==8, size of port 'y'==1"));
        QCOMPARE(ConnectionRules::merge_refusal_text(),
                 QString("Ports already belong to nets. No functionality to merge nets via the GUI at this point."));
    }
};

TAVRION_GUI_TEST_MAIN(ConnectionRulesTest)
#include "ConnectionRulesTest.moc"
