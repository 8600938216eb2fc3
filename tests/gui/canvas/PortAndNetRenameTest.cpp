#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"
#include "Support/CapturedOutput.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/RenameTextItem.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QStatusBar>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

using canvas_lookup::port;
using canvas_lookup::version;
using canvas_lookup::open_editor;
using canvas_lookup::stubs;

const QByteArray three_ports = "Pin Input a b b_2\n"
                               "Pin Output y\n"
                               "Net n a y\n"
                               "Net m b b_2\n";

// Two instances of one sub-circuit type, their "a" on one net with the
// shown circuit's own "x".
const QByteArray two_instances = "Circuit T {\n"
                                 "Pin Input a\n"
                                 "Pin Output y\n"
                                 "Unit Inv i\n"
                                 "Net na a i.in\n"
                                 "Net ny i.out y\n"
                                 "}\n"
                                 "Pin Input x\n"
                                 "Unit T t1 t2\n"
                                 "Unit Inv k\n"
                                 "Net nx x t1.a t2.a\n"
                                 "Net nq t1.y k.in\n";

// A sub-circuit type used twice, each instance's port b on a wire of its
// own; the same pair one level down, inside each of two instances of Wrap.
const QByteArray cell_body = "Pin Input a b\n"
                             "Pin Output y\n"
                             "Unit And g\n"
                             "Net na a g.a\n"
                             "Net nb b g.b\n"
                             "Net ny g.out y\n";
const QByteArray cell_pair = "Pin Input x p q\n"
                             "Pin Output y1 y2\n"
                             "Unit Cell u1 u2\n"
                             "Net nx x u1.a u2.a\n"
                             "Net n1 p u1.b\n"
                             "Net n2 q u2.b\n"
                             "Net o1 u1.y y1\n"
                             "Net o2 u2.y y2\n";
const QByteArray cell_twice = "Circuit Cell {\n" + cell_body + "}\n" + cell_pair;
const QByteArray cell_twice_in_wrap = "Circuit Wrap {\nCircuit Cell {\n" + cell_body + "}\n" + cell_pair
                                      + "}\n"
                                        "Pin Input x p q\n"
                                        "Pin Output y1 y2\n"
                                        "Unit Wrap w1 w2\n"
                                        "Net tx x w1.x w2.x\n"
                                        "Net tp p w1.p w2.p\n"
                                        "Net tq q w1.q w2.q\n"
                                        "Net t1 w1.y1 w2.y1 y1\n"
                                        "Net t2 w1.y2 w2.y2 y2\n";

// The same with a free port c, to grow a stub from.
const QByteArray with_free_port = three_ports + "Pin Input c\n";

GuiNetSegment& first_segment(const char* net)
{
    GuiNet* found = ShownCircuit::canvas().find_net(net);
    if (!found || !found->first_segment())
        qFatal("no net %s", net);
    return *found->first_segment();
}

void press_key(QGraphicsItem& item, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    item.scene()->sendEvent(&item, &event);
}

// The editor is open; the text is committed as typed.
void commit(const QString& text)
{
    RenameTextItem* editor = open_editor();
    QVERIFY(editor);
    editor->setPlainText(text);
    press_key(*editor, Qt::Key_Return);
}

QString status_text()
{
    return GuiApp::instance()->get_main_window()->statusBar()->currentMessage();
}

QString port_name(const QString& path)
{
    return QString::fromStdString(port(path.toLatin1().constData()).port()->name());
}

// The port's body lies left of its reference point.
QPointF grip(const GuiPort& item)
{
    return item.mapToScene(item.boundingRect().center());
}

// A new stub on the net "n", wired to the free port c.
GuiNetStub& stub_on_n()
{
    port("c").connect_with_stub(ShownCircuit::circuit().find_net_by_path("n"));
    for (GuiNetStub* stub : stubs())
        if (stub->display_name() == "n")
            return *stub;
    qFatal("no stub on n");
}

void trigger(const char* action)
{
    auto* found = GuiApp::instance()->get_main_window()->findChild<QAction*>(action);
    QVERIFY2(found, action);
    found->trigger();
}

// The circuit at the instance path from the root ("w1"; "" for the root).
LaidOutCircuit& level(const QString& path)
{
    LaidOutCircuit* circuit = ShownCircuit::document().get_root_circuit();
    for (const QString& name : path.split('.', Qt::SkipEmptyParts))
        circuit = circuit ? dynamic_cast<LaidOutCircuit*>(circuit->find_component(name.toStdString())) : nullptr;
    if (!circuit)
        qFatal("no circuit %s", qPrintable(path));
    return *circuit;
}

// A port's place as the record of one side keeps it, under the name that
// the record gives the port after the prefix.
QString place(const QString& prefix, Port& port, const char* side)
{
    Dict& record = port.get_or_add_dict(side);
    return QStringLiteral("%1%2 at %3 %4 side %5 id %6")
        .arg(prefix, QString::fromStdString(record.get_string("name", true)))
        .arg(record.get_double("x", true))
        .arg(record.get_double("y", true))
        .arg(record.get_double("component_side", true))
        .arg(QString::fromStdString(record.get_string("pid", true)));
}

// The drawing of the circuit as its records keep it, those of the level
// shown as drawn now: every wire, net by net, the place of each of its own
// ports and of every port of its parts.
// A stored wire as the segments it draws, each between two points with
// what lies there, in an order of their own: the same wire rooted at
// another of its ends draws the same.
void add_segments(const QJsonObject& from, QStringList& segments)
{
    const auto end = [](const QJsonObject& point) {
        QJsonObject kept = point;
        kept.remove(QStringLiteral("children"));
        return QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
    };
    for (const QJsonValue child : from.value(QStringLiteral("children")).toArray()) {
        QStringList both{end(from), end(child.toObject())};
        both.sort();
        segments << both.join(QStringLiteral(" - "));
        add_segments(child.toObject(), segments);
    }
}

QString wire_text(const QJsonObject& layout)
{
    QJsonObject rest = layout;
    QStringList segments;
    if (layout.contains(QStringLiteral("segment_layout"))) {
        rest.remove(QStringLiteral("segment_layout"));
        add_segments(layout.value(QStringLiteral("segment_layout")).toObject(), segments);
        // In the order of what they draw: the port ids that a renewed
        // instance carries differ (without_ids).
        const QRegularExpression port_id(QStringLiteral(R"("port_id":"\w*",)"));
        std::sort(segments.begin(), segments.end(), [&](const QString& left, const QString& right) {
            return std::pair(QString(left).remove(port_id), left) < std::pair(QString(right).remove(port_id), right);
        });
    }
    return QString::fromUtf8(QJsonDocument(rest).toJson(QJsonDocument::Compact)) + " " + segments.join(QStringLiteral("; "));
}

QString drawing(const QString& path)
{
    LaidOutCircuit& circuit = level(path);
    if (&circuit == &ShownCircuit::circuit())
        ShownCircuit::canvas().store_layout();
    QStringList texts;
    for (Net* net : circuit.get_nets())
        texts << wire_text(dict_to_json(net->get_or_add_dict("layout")));
    for (Port* port : circuit.get_ports())
        texts << place("port ", *port, "circuit_layout");
    for (Component* part : circuit.get_components())
        for (Port* port : part->get_ports())
            texts << place(QString::fromStdString(part->name()) + ".", *port, "node_layout");
    texts.sort();
    return texts.join('\n');
}

// An instance renewed as a copy of another carries the other's port ids in
// its wires until it is drawn: where the drawing names ports, not which ids.
QString without_ids(QString drawing)
{
    return drawing.remove(QRegularExpression(R"("port_id":"\w*",| id \w*)"));
}

// Enters the sub-circuit named on the shown canvas as a user does: its node
// selected, then Enter Sub-Circuit.
void enter(const char* name)
{
    canvas_lookup::node(name).set_selected(true);
    trigger("actionEnter_Sub_Circuit");
    QCOMPARE(QString::fromStdString(ShownCircuit::circuit().get_name()), QString(name));
}

} // namespace

class PortAndNetRenameTest : public QObject {
    Q_OBJECT
private slots:
    void a_port_takes_a_free_name_and_each_change_is_one_edit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "c" << "c";
        QTest::newRow("taken, _2 taken as well") << "b" << "b_3";
        QTest::newRow("empty") << "" << "a";
        QTest::newRow("unchanged") << "a" << "a";
        QTest::newRow("blank") << "c d" << "a";
        QTest::newRow("full stop") << "c.d" << "a";
        QTest::newRow("minus") << "c-d" << "a";
    }
    void a_port_takes_a_free_name_and_each_change_is_one_edit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ShownCircuit shown;
        shown.open(three_ports);
        GuiPort& a = port("a");
        a.set_selected(true);
        const Qt::CursorShape cursor = a.cursor().shape();
        const int before = version();

        a.start_rename();
        commit(typed);

        QCOMPARE(QString::fromStdString(a.port()->name()), expected);
        // A name that changed nothing leaves no undo step.
        QCOMPARE(version(), before + (expected == "a" ? 0 : 1));
        QVERIFY(!a.is_selected());
        QCOMPARE(open_editor(), nullptr);
        QCOMPARE(a.cursor().shape(), cursor);
        // A refused name says why and keeps the port on its net.
        if (typed.contains(QRegularExpression("[ .-]")))
            QVERIFY2(status_text().contains(typed), qPrintable(status_text()));
        QCOMPARE(a.port()->get_net(NetSide::Inside)->get_name(), std::string("n"));
    }

    void an_aborted_port_rename_makes_a_duplicated_name_unique()
    {
        ShownCircuit shown;
        // Off every net: a net could not name either of two equal ports.
        shown.open("Pin Input a\nPin Output y\n");
        GuiPort& y = port("y");
        y.port()->set_name("a");
        const int before = version();

        y.start_rename();
        press_key(*open_editor(), Qt::Key_Escape);

        QCOMPARE(QString::fromStdString(y.port()->name()), QString("a_2"));
        QCOMPARE(version(), before + 1);
        QCOMPARE(open_editor(), nullptr);

        // A unique name aborted changes nothing and records no edit.
        y.start_rename();
        press_key(*open_editor(), Qt::Key_Escape);
        QCOMPARE(version(), before + 1);
    }

    void a_sub_circuit_port_rename_reaches_every_instance_and_the_declaration()
    {
        ShownCircuit shown;
        shown.open(two_instances);

        port("t1.a").start_rename();
        commit("d");

        QVERIFY(ShownCircuit::canvas().find_port("t2.d"));
        QVERIFY(!ShownCircuit::canvas().find_port("t2.a"));
        QVERIFY(ShownCircuit::circuit().find_declaration("T")->find_port("d"));
        QCOMPARE(ShownCircuit::circuit().find_net_by_path("nx")->get_ports().size(), std::size_t(3));
        ShownCircuit::document().undo();
        QVERIFY(ShownCircuit::canvas().find_port("t1.a"));
        QVERIFY(ShownCircuit::canvas().find_port("t2.a"));
        ShownCircuit::document().redo();
        ShownCircuit::canvas().store_layout();
        QVERIFY(ShownCircuit::circuit().save());

        shown.reopen();
        QVERIFY(ShownCircuit::canvas().find_port("t1.d"));
        QVERIFY(ShownCircuit::canvas().find_port("t2.d"));
        QCOMPARE(ShownCircuit::canvas().find_net("nx")->port_count(), 3);
    }

    // A port of a sub-circuit type renamed in one instance, inside it or on
    // its node, keeps the wires and port places of every instance in the
    // level that holds them and in the instances' own drawings, through
    // leaving the level, undo, redo, saving and reopening.
    void a_renamed_sub_circuit_port_keeps_the_drawing_of_every_instance_data()
    {
        QTest::addColumn<QByteArray>("design");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("inside");
        for (const bool inside : {true, false}) {
            const char* where = inside ? "inside u2" : "on the node u2";
            QTest::addRow("%s, at the top", where) << cell_twice << "" << inside;
            QTest::addRow("%s, inside another sub-circuit", where) << cell_twice_in_wrap << "w1" << inside;
        }
    }
    void a_renamed_sub_circuit_port_keeps_the_drawing_of_every_instance()
    {
        QFETCH(QByteArray, design);
        QFETCH(QString, holder);
        QFETCH(bool, inside);
        ShownCircuit shown;
        shown.open(design);
        if (!holder.isEmpty())
            enter(qPrintable(holder));
        // Bent by hand, so that a wire laid out anew would show.
        for (const char* net : {"n1", "n2"}) {
            GuiNetSegment& bend = *first_segment(net).child(0);
            const QPointF from = bend.sceneBoundingRect().center();
            canvas_input::show_around(from);
            canvas_input::drag(from, from + QPointF(-30, 0));
        }
        // Drawn once, the other instance has a drawing of its own, which
        // leaving it copies into the instance to be edited.
        enter("u1");
        trigger("actionLeave_Sub_Circuit");
        const QString before = drawing(holder);
        QString renamed = before;
        for (const QString instance : {"u1", "u2"})
            renamed.replace(instance + ".b\"", instance + ".bb\"").replace(instance + ".b at", instance + ".bb at");
        QVERIFY(renamed != before);
        const QString other = holder.isEmpty() ? QString("u1") : holder + ".u1";
        const QString inside_before = without_ids(drawing(other));
        QString inside_renamed = inside_before;
        inside_renamed.replace("\"port_name\":\"b\"", "\"port_name\":\"bb\"").replace("port b at", "port bb at");
        QVERIFY(inside_renamed != inside_before);

        const CapturedTraces traces;
        if (inside) {
            enter("u2");
            port("b").start_rename();
            commit("bb");
            // Undone and redone where it was made, before it is undone and
            // redone in the holder below.
            trigger("actionUndo");
            QVERIFY(ShownCircuit::canvas().find_port("b"));
            trigger("actionRedo");
            QVERIFY(ShownCircuit::canvas().find_port("bb"));
            trigger("actionLeave_Sub_Circuit");
        } else {
            port("u2.b").start_rename();
            commit("bb");
        }
        QCOMPARE(drawing(holder), renamed);
        QCOMPARE(without_ids(drawing(other)), inside_renamed);
        QVERIFY(port("u1.bb").get_segment());
        QVERIFY(port("u2.bb").get_segment());
        // The other instance draws the port on its wire inside too.
        enter("u1");
        QVERIFY(port("bb").get_segment());
        trigger("actionLeave_Sub_Circuit");
        QCOMPARE(drawing(holder), renamed);

        trigger("actionUndo");
        QCOMPARE(drawing(holder), before);
        trigger("actionRedo");
        QCOMPARE(drawing(holder), renamed);
        // The other instance of the holder takes its drawing.
        if (!holder.isEmpty()) {
            trigger("actionLeave_Sub_Circuit");
            QCOMPARE(drawing("w2"), renamed);
        }
        QVERIFY(ShownCircuit::circuit().save());
        shown.reopen();
        QCOMPARE(drawing(holder), renamed);
        for (const QString& name : (holder + ".u1").split('.', Qt::SkipEmptyParts))
            enter(qPrintable(name));
        QVERIFY(port("bb").get_segment());
        QVERIFY2(!QString::fromStdString(traces.text()).contains("*** Error"), traces.text().c_str());
    }

    // A port deleted inside one instance leaves every instance: the wire
    // that joined it in each of them keeps its shape to the ports it still
    // joins, through leaving the level, undo and redo.
    void a_port_deleted_inside_one_instance_leaves_the_wires_of_every_instance()
    {
        ShownCircuit shown;
        // Both b on one wire that keeps two ports without them.
        shown.open("Circuit Cell {\n" + cell_body
                   + "}\n"
                     "Pin Input x p q\n"
                     "Pin Output y1 y2\n"
                     "Unit Cell u1 u2\n"
                     "Net nx x u1.a u2.a\n"
                     "Net nb p u1.b u2.b q\n"
                     "Net o1 u1.y y1\n"
                     "Net o2 u2.y y2\n");
        const QString before = drawing("");
        const CapturedTraces traces;
        enter("u2");
        port("b").set_selected(true);
        trigger("actionDelete");
        trigger("actionLeave_Sub_Circuit");
        const QString deleted = drawing("");
        QVERIFY(!ShownCircuit::canvas().find_port("u1.b"));
        QCOMPARE(ShownCircuit::canvas().find_net("nb")->port_count(), 2);
        QVERIFY(port("p").get_segment());
        QVERIFY(port("q").get_segment());
        trigger("actionUndo");
        QCOMPARE(drawing(""), before);
        trigger("actionRedo");
        QCOMPARE(drawing(""), deleted);
        QVERIFY2(!QString::fromStdString(traces.text()).contains("*** Error"), traces.text().c_str());
    }

    void a_sub_circuit_port_name_is_made_unique_inside_its_own_circuit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("taken inside the sub-circuit") << "y" << "y_2";
        QTest::newRow("taken only in the shown circuit") << "x" << "x";
    }
    void a_sub_circuit_port_name_is_made_unique_inside_its_own_circuit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ShownCircuit shown;
        shown.open(two_instances);

        port("t1.a").start_rename();
        commit(typed);

        QCOMPARE(port_name("t1." + expected), expected);
        QCOMPARE(port_name("t2." + expected), expected);
    }

    void a_double_click_renames_only_where_the_port_can_change()
    {
        ShownCircuit shown;
        shown.open(two_instances);
        ShownCircuit::canvas().find_node("k")->set_pos(QPointF(600, 600));
        const QPointF on_plain = grip(port("k.in"));
        canvas_input::show_around(on_plain);

        canvas_input::double_click(on_plain);
        QCOMPARE(open_editor(), nullptr);
        QCOMPARE(status_text(), QString("Circuit is read-only"));

        const QPointF on_sub = grip(port("t1.a"));
        canvas_input::show_around(on_sub);
        canvas_input::double_click(on_sub);
        QVERIFY(open_editor());
        press_key(*open_editor(), Qt::Key_Escape);
    }

    void a_port_renamed_onto_a_taken_name_says_what_it_became()
    {
        ShownCircuit shown;
        shown.open(three_ports);
        port("a").start_rename();
        commit("b");
        QCOMPARE(QString::fromStdString(port("b_3").port()->name()), QString("b_3"));
        QCOMPARE(status_text(), QString("The name 'b' is taken: the port is called 'b_3'."));
    }

    void a_net_takes_a_free_name_or_keeps_its_own_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "w" << "w";
        QTest::newRow("taken") << "m" << "m_2";
        QTest::newRow("empty") << "" << "n";
        QTest::newRow("blank") << "w v" << "n";
        QTest::newRow("full stop") << "w.v" << "n";
    }
    void a_net_takes_a_free_name_or_keeps_its_own()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ShownCircuit shown;
        shown.open(three_ports);
        GuiNet* net = ShownCircuit::canvas().find_net("n");
        net->set_selected(true);
        const int before = version();

        first_segment("n").start_rename();
        commit(typed);

        QCOMPARE(QString::fromStdString(net->get_net()->get_name()), expected);
        QCOMPARE(version(), before + (expected == "n" ? 0 : 1));
        QVERIFY(!net->is_selected());
        QCOMPARE(open_editor(), nullptr);
    }

    // A stub shows its net's name, so renaming the stub renames the net.
    void a_double_clicked_stub_renames_its_net()
    {
        ShownCircuit shown;
        shown.open(with_free_port);
        GuiNetStub& stub = stub_on_n();
        Net* net = stub.net(NetSide::Inside);
        const QPointF at = grip(stub);
        canvas_input::show_around(at);
        const int before = version();

        canvas_input::double_click(at);
        commit("m");

        QCOMPARE(net->get_name(), std::string("m_2"));
        QCOMPARE(stub.display_name(), std::string("m_2"));
        QCOMPARE(version(), before + 1);
        QCOMPARE(open_editor(), nullptr);
        ShownCircuit::document().undo();
        QVERIFY(ShownCircuit::circuit().find_net_by_path("n"));
    }

    // A pasted name can hold what no key typed into the editor gives.
    void a_name_with_line_breaks_or_blanks_is_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        const std::pair<const char*, QString> texts[] = {
            {"line feed", "c\nd"},
            {"carriage return", "c\rd"},
            {"tab", "c\td"},
            {"blank", "c d"},
            {"line separator", QString("c") + QChar(0x2028) + "d"},
            {"no-break space", QString("c") + QChar(0x00a0) + "d"},
            {"ideographic space", QString("c") + QChar(0x3000) + "d"},
        };
        // A QString kind: g++ 12 takes a const char* from this list for a null %s argument, wrongly.
        for (const QString kind : {"port", "net", "stub"})
            for (const auto& [name, text] : texts)
                QTest::addRow("%s, %s", qPrintable(kind), name) << kind << text;
    }
    void a_name_with_line_breaks_or_blanks_is_refused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        ShownCircuit shown;
        shown.open(with_free_port);
        GuiNetStub& stub = stub_on_n();
        const auto name = [&] {
            return kind == "port" ? port("a").port()->name() : stub.net(NetSide::Inside)->get_name();
        };
        const std::string before = name();
        GuiApp::instance()->get_main_window()->statusBar()->clearMessage();

        if (kind == "port")
            port("a").start_rename();
        else if (kind == "net")
            first_segment("n").start_rename();
        else
            stub.start_rename();
        commit(typed);

        QCOMPARE(name(), before);
        QVERIFY(!status_text().isEmpty());
        QCOMPARE(open_editor(), nullptr);
    }
};

TAVRION_GUI_APP_TEST_MAIN(PortAndNetRenameTest)
#include "PortAndNetRenameTest.moc"
