/*
 * Checks what the copy buffer keeps of ports, nodes, comments and nets taken from the canvas.
 * init() shows a fresh circuit and empties the buffer; the tests then hand canvas items to it and
 * compare the records with the items or their core objects. The buffer is reached through the
 * shown canvas, so a circuit has to be open before buffer() is used. The last test removes the
 * source of the records and checks that they still hold their values.
 */
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Comment.h"
#include "Components/Component.h"
#include "canvas/CopyBuffer.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QtTest>

#include <memory>

using program_probe::document;

namespace {

// Holds a one-bit and a wide port of each direction, an instance s1 of the declared circuit, a
// gate g and a part sp with parameters. Stage is declared before the unit that uses it and has a g
// of its own inside.
const QByteArray circuit_text = "Circuit Stage {\n"
                                "Pin Input i\n"
                                "Pin Output o\n"
                                "Unit And g\n"
                                "Net ni i g.a g.b\n"
                                "Net no g.out o\n"
                                "}\n"
                                "Pin Input a\n"
                                "Port Input 4 nib\n"
                                "Pin Output y\n"
                                "Port Output 8 bus\n"
                                "Pin Inout io\n"
                                "Port Inout 2 io2\n"
                                "Unit Stage s1\n"
                                "Unit And g\n"
                                "Unit Split sp(in=2,x0=0,x1=1)\n"
                                "Net n_a a s1.i g.a\n"
                                "Net n_y s1.o y\n";

GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

CopyBuffer& buffer()
{
    return canvas().copy_buffer();
}

// Ends the program when the name is missing, so the returned reference is valid. A QVERIFY cannot
// stand here, as it returns without a value.
GuiNode& node(const std::string& name)
{
    GuiNode* found = canvas().find_node(name);
    if (!found)
        qFatal("no node %s", name.c_str());
    return *found;
}

}

class CopyBufferTest : public QObject {
    Q_OBJECT

    ShownCircuit* _shown = nullptr;

private slots:
    void init()
    {
        _shown = new ShownCircuit;
        _shown->open(circuit_text);
        buffer().clear();
    }
    void cleanup()
    {
        // Emptied while the circuit that the records came from is still there.
        buffer().clear();
        delete _shown;
        _shown = nullptr;
    }

    // The kind joins direction and width: width 1 gives Pin, a wider one gives Port. So nib with
    // width 4 is an Input Port and a with width 1 an Input Pin.
    void a_circuit_port_is_kept_by_its_kind_text_and_width_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::newRow("one-bit input") << "a" << "Input Pin" << 1;
        QTest::newRow("wide input") << "nib" << "Input Port" << 4;
        QTest::newRow("one-bit output") << "y" << "Output Pin" << 1;
        QTest::newRow("wide output") << "bus" << "Output Port" << 8;
        QTest::newRow("one-bit inout") << "io" << "Inout Pin" << 1;
        QTest::newRow("wide inout") << "io2" << "Inout Port" << 2;
    }
    void a_circuit_port_is_kept_by_its_kind_text_and_width()
    {
        QFETCH(QString, port);
        QFETCH(QString, kind);
        QFETCH(int, width);
        GuiPort* item = canvas().find_port(port.toStdString());
        QVERIFY(item);
        item->setPos(12, 34);
        buffer().add_port(item);
        QCOMPARE(buffer().get_ports().size(), std::size_t(1));
        const CopiedPort& record = buffer().get_ports().front();
        QCOMPARE(QString::fromStdString(record.kind), kind);
        QCOMPARE(QString::fromStdString(record.name), port);
        QCOMPARE(record.width, width);
        QCOMPARE(QPointF(record.x, record.y), QPointF(12, 34));
        QVERIFY(record.comment.text.empty());
        QVERIFY(record.comment.layout.isEmpty());
    }

    void a_node_record_holds_its_texts_its_layout_and_the_shown_circuit()
    {
        GuiNode& gate = node("sp");
        gate.set_pos(QPointF(200, 120));
        buffer().add_node(&gate);
        buffer().add_node(&node("s1"));
        const std::vector<CopiedNode>& nodes = buffer().get_nodes();
        QCOMPARE(nodes.size(), std::size_t(2));
        const CopiedNode& record = nodes.front();
        QCOMPARE(record.type_name, gate.type_name());
        QCOMPARE(record.instance_name, std::string("sp"));
        QCOMPARE(record.parameters, gate.get_component()->get_parameters().to_text());
        // Keeps the comparison above from passing on two empty texts.
        QVERIFY(!record.parameters.empty());
        QCOMPARE(record.node_layout, NodeLayout::to_json(*gate.get_component()));
        QVERIFY(record.comment.text.empty());
        QVERIFY(record.comment.layout.isEmpty());
        QCOMPARE(QPointF(record.comment.x, record.comment.y), QPointF(0, 0));

        // A part of the component table needs no declaration; one of a
        // declared type keeps a copy of the shown circuit, without parent.
        QVERIFY(!record.circuit);
        // A weak pointer watches the copy without owning it. It is a local of its own because
        // clear() destroys the record it was taken from.
        const std::weak_ptr<LaidOutCircuit> copy = nodes.back().circuit;
        QVERIFY(!copy.expired());
        QVERIFY(copy.lock().get() != document().get_current_circuit());
        QVERIFY(!copy.lock()->get_parent_circuit());
        QVERIFY(copy.lock()->find_declaration("Stage"));
        // The sanitizer reports a copy freed twice or never.
        buffer().clear();
        // The buffer held the last owner, so emptying it frees the copy.
        QVERIFY(copy.expired());
    }

    void comments_are_kept_as_text_layout_and_place()
    {
        GuiComment* free = nullptr;
        {
            UndoScope scope(document(), "Add note");
            free = canvas().add_comment(QPointF(40, 50));
        }
        node("g").add_comment("gate note");
        QVERIFY(node("g").has_comment());
        buffer().add_comment(free);
        buffer().add_node(&node("g"));

        const CopiedComment& note = buffer().get_comments().front();
        QCOMPARE(note.text, std::string("<Note>\n"));
        QCOMPARE(QPointF(note.x, note.y), free->pos());
        // The layouts differ in their keys: a free note has rect.x, a comment attached to a node
        // has x.
        QVERIFY(note.layout.contains("rect.x"));
        const CopiedComment& attached = buffer().get_nodes().front().comment;
        QCOMPARE(attached.text, node("g").get_comment()->get_dict()->text());
        QCOMPARE(QPointF(attached.x, attached.y), node("g").get_comment()->pos());
        QVERIFY(attached.layout.contains("x"));
    }

    void a_net_record_holds_its_wires_and_where_they_start()
    {
        GuiNet* net = canvas().find_net("n_a");
        // A net without a drawn segment has no start to compare, so both are required first.
        QVERIFY(net && net->first_segment());
        buffer().add_net(net);
        const CopiedNet& record = buffer().get_nets().front();
        QCOMPARE(record.name, std::string("n_a"));
        QCOMPARE(record.layout, dict_to_json(net->get_net()->get_dict("layout")));
        QVERIFY(!record.layout.isEmpty());
        // The start is compared in scene coordinates, which do not depend on a parent item.
        QCOMPARE(QPointF(record.x, record.y), net->first_segment()->scenePos());
        QVERIFY(record.comment_layout.isEmpty());
        QCOMPARE(QPointF(record.comment_x, record.comment_y), QPointF(0, 0));
    }

    // Counting is left to the caller: adding a record leaves 0, two increments give 2, and clear()
    // starts again from 0 with the records gone.
    void the_paste_count_runs_from_one_copy_to_the_next()
    {
        buffer().add_node(&node("g"));
        QCOMPARE(buffer().get_paste_count(), 0);
        buffer().increment_paste_count();
        buffer().increment_paste_count();
        QCOMPARE(buffer().get_paste_count(), 2);
        buffer().clear();
        QCOMPARE(buffer().get_paste_count(), 0);
        QVERIFY(buffer().get_nodes().empty());
    }

    void the_records_outlive_the_copied_items()
    {
        window_enter_and_copy();
        // Copies, not references, so that a later change in the records would show as a
        // difference.
        const std::string name = buffer().get_nodes().front().instance_name;
        const QJsonObject layout = buffer().get_nodes().front().node_layout;
        const QJsonObject net_layout = buffer().get_nets().front().layout;

        // Everything the records came from goes: the level, then the document.
        program_probe::window().leave_sub_circuit();
        program_probe::edit_circuit();
        document().undo();
        document().drop_circuit();
        document().new_circuit();

        const CopiedNode& kept = buffer().get_nodes().front();
        QCOMPARE(kept.instance_name, name);
        QCOMPARE(kept.node_layout, layout);
        QCOMPARE(buffer().get_nets().front().layout, net_layout);
        // A set, so the order of the ports does not matter. i and o are the ports of Stage, not of
        // the circuit around it.
        QSet<QString> ports;
        for (const CopiedPort& port : buffer().get_ports())
            ports.insert(QString::fromStdString(port.kind + " " + port.name));
        QCOMPARE(ports, (QSet<QString>{"Input Pin i", "Output Pin o"}));
    }

private:
    // Copies the inside of s1. The canvas is asked for again after entering, so the loops see the
    // items of the entered level: two ports, i and o, where the outer circuit has six.
    static void window_enter_and_copy()
    {
        program_probe::window().enter_sub_circuit("s1");
        buffer().clear();
        for (GuiNode* item : canvas().nodes())
            buffer().add_node(item);
        for (GuiPort* item : canvas().ports())
            buffer().add_port(item);
        for (GuiNet* item : canvas().nets())
            buffer().add_net(item);
        QCOMPARE(buffer().get_ports().size(), std::size_t(2));
    }
};

TAVRION_GUI_APP_TEST_MAIN(CopyBufferTest)
#include "CopyBufferTest.moc"
