/*
 * Checks that ports, parts and sub-circuits created through the scene, the menus and the dialogs
 * arrive as asked, and that a refused or cancelled creation leaves nothing behind. A test with
 * dialogs queues its answers in a DialogAnswerer, triggers the creation and then compares the core
 * circuit, the canvas and often the version count. The answers must be queued before the trigger,
 * because the dialogs open and close while that call runs. Several tests also save and reopen the
 * circuit, so that what was written has to read back the same.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "ParaMap.h"
#include "Components/Component.h"
#include "document/CoreModel.h"
#include "document/DictJson.h"
#include "canvas/CopyBuffer.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/PortConnector.h"

#include <QAccessible>
#include <QAction>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Looked up at each call, so no test keeps a scene pointer of its own.
CircuitScene& scene()
{
    return *GuiApp::instance()->get_main_window()->get_scene();
}

GuiNode& node(const std::string& name)
{
    GuiNode* found = ShownCircuit::canvas().find_node(name);
    if (!found)
        qFatal("no node %s", name.c_str());
    return *found;
}

// The circuit's own port names in order.
QStringList port_names()
{
    QStringList names;
    for (Port* port : ShownCircuit::circuit().get_ports())
        names << QString::fromStdString(port->name());
    return names;
}

// Returns null when the width dialog is cancelled. The scope stays open until the return, so the
// port is made within one edit.
GuiPort* add_port(const std::string& kind, QPointF point = QPointF(-200, 40))
{
    GuiPort* item = nullptr;
    UndoScope scope(ShownCircuit::document(), "Add port");
    item = scene().add_port(kind, point, 0);
    return item;
}

// The action is found by its object name, so no menu has to be opened.
void trigger_import()
{
    GuiApp::instance()->get_main_window()->findChild<QAction*>("actionAdd_Circuit_From_File")->trigger();
}

// Parts added without a name are named by the application, so the tests find them by type. With
// several parts of one type, the first on the canvas counts.
std::string node_of_type(const std::string& type)
{
    for (GuiNode* item : ShownCircuit::canvas().nodes())
        if (item->type_name() == type)
            return item->instance_name();
    qFatal("no node of type %s", type.c_str());
}

// What the canvas shows, as stored: nodes, the circuit's ports and each net
// with its ports and wires.
QJsonObject drawing()
{
    GuiCircuit& canvas = ShownCircuit::canvas();
    // Brings the stored layout up to date first, because the nets below are read from their layout
    // dictionary and not from the items.
    canvas.store_layout();
    // The objects are keyed by name, so two drawings compare equal whatever the order of the
    // items. A part reads like "And at 100,100".
    QJsonObject nodes;
    for (GuiNode* item : canvas.nodes())
        nodes.insert(QString::fromStdString(item->instance_name()),
                     QString::fromStdString(item->type_name()) + QString(" at %1,%2").arg(item->x()).arg(item->y()));
    QJsonObject ports;
    for (GuiPort* item : canvas.ports())
        ports.insert(QString::fromStdString(item->get_name()), QString("%1,%2").arg(item->x()).arg(item->y()));
    QJsonObject nets;
    for (GuiNet* item : canvas.nets()) {
        QStringList ends;
        for (GuiPort* port : canvas.port_items_on(item->get_net()))
            ends << QString::fromStdString(port->path_name());
        // Sorted, so that the order in which the ports of a net are listed does not affect the
        // comparison.
        ends.sort();
        QJsonObject layout = dict_to_json(item->get_net()->get_dict("layout"));
        layout.insert("ends", ends.join(' '));
        nets.insert(QString::fromStdString(item->get_net()->get_name()), layout);
    }
    return {{"nodes", nodes}, {"ports", ports}, {"nets", nets}};
}

// Puts the text into the dialog's field as assistive tools do, through the
// field's accessible interface, which no validator stands in front of.
void type_in_as_a_screen_reader(QWidget& dialog, const QString& text)
{
    auto* field = dialog.findChild<QLineEdit*>();
    QVERIFY(field);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible && accessible->editableTextInterface());
    // Replaces from 0 to the present length, so nothing of a suggested text remains.
    accessible->editableTextInterface()->replaceText(0, static_cast<int>(field->text().size()), text);
    // Confirms that the text arrived unfiltered; otherwise the check at OK would not be tried with
    // the intended name.
    QCOMPARE(field->text(), text);
}

void press_button(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(which));
    buttons->button(which)->click();
}

// The tests compare this number before and after: a difference of 1 stands for one added step, 0
// for none.
int versions()
{
    return ShownCircuit::circuit().get_versions().current;
}

// One line can declare several ports, so the first two lines give four: a, b, s and c.
const QByteArray half_adder = "Pin Input a b\nPin Output s c\nUnit Xor x\nUnit And n\n"
                              "Net na a x.a n.a\nNet nb b x.b n.b\nNet ns x.out s\nNet nc n.out c\n";

} // namespace

class ElementCreationTest : public QObject {
    Q_OBJECT

private slots:
    // First: the port counter lives as long as the scene.
    void new_ports_take_the_free_default_names()
    {
        ShownCircuit shown;
        shown.open("Pin Input p2\n");
        add_port("Input Pin");
        add_port("Output Pin");
        // p2 is taken from the start. The first new port gets p1, and the second skips p2 and gets
        // p3.
        QCOMPARE(port_names(), (QStringList{"p2", "p1", "p3"}));
        QCOMPARE(ShownCircuit::canvas().ports().size(), std::size_t(3));
    }

    // An empty answer marks the kind that needs no dialog. OK accepts the suggested width 8, and
    // width 0 marks the row where cancelling leaves no port. An unknown direction word gives an
    // inout port.
    void a_port_asks_its_width_and_a_pin_does_not_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("direction");
        QTest::newRow("output pin") << "Output Pin" << QString() << 1 << int(PortDirection::Output);
        QTest::newRow("input port") << "Input Port" << "OK" << 8 << int(PortDirection::Input);
        QTest::newRow("unknown direction word") << "Sideways Port" << "OK" << 8 << int(PortDirection::Inout);
        QTest::newRow("cancelled") << "Inout Port" << "Cancel" << 0 << 0;
    }

    void a_port_asks_its_width_and_a_pin_does_not()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(int, width);
        QFETCH(int, direction);
        ShownCircuit shown;
        shown.open("Unit And g\n");
        GuiPort* item = nullptr;
        {
            DialogAnswerer answers;
            if (!answer.isEmpty())
                answers.press(answer);
            item = add_port(kind.toStdString());
            if (!answer.isEmpty()) {
                QCOMPARE(answers.seen().size(), 1);
                QCOMPARE(answers.seen()[0].title, QString("Enter Port Width"));
            }
        }
        // The cancelled row: neither the circuit nor the canvas may hold a port.
        if (width == 0) {
            QVERIFY(!item);
            QVERIFY(ShownCircuit::circuit().get_ports().empty());
            QVERIFY(ShownCircuit::canvas().ports().empty());
            return;
        }
        QVERIFY(item);
        QCOMPARE(ShownCircuit::circuit().get_ports().size(), std::size_t(1));
        // Compares pointers: the item shows the very port that the circuit holds, not an equal
        // one.
        QCOMPARE(item->port(), ShownCircuit::circuit().get_ports().front());
        QCOMPARE(item->port()->width(), width);
        QCOMPARE(int(item->port()->get_direction()), direction);
        QCOMPARE(item->scenePos(), QPointF(-200, 40));
    }

    void a_record_places_the_part_it_makes_never_the_one_of_the_copied_name()
    {
        ShownCircuit shown;
        shown.open("Unit And g\nUnit Or h\n");
        node("g").setPos(200, 120);
        // The record takes the stored layout, so the position is stored before the node is copied.
        node("g").store_layout();
        CopyBuffer& buffer = ShownCircuit::canvas().copy_buffer();
        buffer.clear();
        buffer.add_node(&node("g"));
        // Moves the original after the copy, so that the two places differ. A part placed by
        // looking up the name g would end at 40,40 instead of the recorded 200,120.
        node("g").setPos(40, 40);

        GuiNode* made = nullptr;
        {
            UndoScope scope(ShownCircuit::document(), "Paste");
            made = scene().add_component_from_record(buffer.get_nodes().front(), "g");
        }
        QVERIFY(made);
        // g was passed as the name but is already in use, so the new part must have got another.
        QVERIFY(made->instance_name() != "g");
        QCOMPARE(made->type_name(), std::string("And"));
        QCOMPARE(made->pos(), QPointF(200, 120));
        QCOMPARE(node("g").pos(), QPointF(40, 40));
    }

    void a_drawn_circuit_reads_back_as_drawn()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\n");
        {
            UndoScope scope(ShownCircuit::document(), "Add component");
            scene().add_component("And", QPointF(100, 100), std::string(), ParaMap());
            scene().add_component("Or", QPointF(300, 160), std::string(), ParaMap());
            add_port("Output Pin", QPointF(520, 160));
        }
        const std::string second = node_of_type("Or");
        {
            UndoScope scope(ShownCircuit::document(), "Connect port");
            // Joins And.out to Or.a, Or.out to the new output port and a to And.b, which makes the
            // three nets expected below. The new port is the last of the port names because it was
            // added last.
            PortConnector connector(*GuiApp::instance()->get_gui_circuit());
            connector.connect_to_port(ShownCircuit::canvas().find_port(node_of_type("And") + ".out"),
                                      ShownCircuit::canvas().find_port(second + ".a"));
            connector.connect_to_port(ShownCircuit::canvas().find_port(second + ".out"),
                                      ShownCircuit::canvas().find_port(port_names().back().toStdString()));
            connector.connect_to_port(ShownCircuit::canvas().find_port("a"),
                                      ShownCircuit::canvas().find_port(node_of_type("And") + ".b"));
        }
        // Taken before saving, so that the same function describes the canvas before and after the
        // reopen.
        const QJsonObject drawn = drawing();
        QCOMPARE(drawn.value("nets").toObject().size(), 3);
        QVERIFY(ShownCircuit::document().save());
        shown.reopen();
        QCOMPARE(drawing(), drawn);
    }

    void importing_from_the_menu_adds_the_file_relative_to_the_circuit_at_the_click()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\n");
        shown.write("parts/half adder.ctc", half_adder);
        const int before = versions();
        const QPointF click(260, 180);
        {
            DialogAnswerer answers;
            // The answers are used in order: the context menu entry, the file, then the type name.
            // Hence the indices 1 and 2 below; 0 is the menu.
            answers.choose("Import Circuit from File...");
            answers.type_path(shown.path("parts/half adder.ctc"));
            answers.press("OK"); // the suggested type name
            // The point is brought into view first, so that the press lands on the canvas.
            canvas_input::show_around(click);
            canvas_input::press(click, Qt::RightButton);
            canvas_input::release(click, Qt::RightButton);
            QCOMPARE(answers.seen()[1].title, QString("Import Circuit from File"));
            QCOMPARE(answers.seen()[2].title, QString("Type Name:"));
        }
        QCOMPARE(ShownCircuit::circuit().get_components().size(), std::size_t(1));
        auto* added = dynamic_cast<Circuit*>(ShownCircuit::circuit().get_components().front());
        QVERIFY(added);
        // The blank of the file name becomes an underscore in the type name, while the stored path
        // keeps it.
        QCOMPARE(added->get_type(), std::string("half_adder"));
        QCOMPARE(QString::fromStdString(added->get_file_path()), QString("parts/half adder.ctc"));
        QCOMPARE(added->get_ports().size(), std::size_t(4));
        QCOMPARE(node(added->name()).pos(), click);
        // The whole import, from the menu to the placed part, counts as one version.
        QCOMPARE(versions() - before, 1);

        ShownCircuit::document().save();
        shown.reopen();
        // Still a link to the file, not a copy of it in the circuit's own.
        QVERIFY(!shown.read(shown.path("c.ctc")).contains("Pin Input a b"));
        QCOMPARE(ShownCircuit::circuit().get_components().size(), std::size_t(1));
        auto* read_back = dynamic_cast<Circuit*>(ShownCircuit::circuit().get_components().front());
        QCOMPARE(read_back->get_type(), std::string("half_adder"));
        QVERIFY(read_back->is_external_subcircuit());
        // Canonical paths are compared, so that relative parts or symbolic links in either path
        // make no difference.
        QCOMPARE(QFileInfo(QString::fromStdString(read_back->get_resolved_file_path())).canonicalFilePath(),
                 QFileInfo(shown.path("parts/half adder.ctc")).canonicalFilePath());
    }

    // The field filters what is typed; a text set otherwise is checked at OK
    // by the rule the circuit file's writer applies: a name it refuses is
    // said in a box, the dialog stays open, and once it is cancelled nothing
    // has been added and the circuit still saves.
    void a_type_name_the_file_cannot_hold_is_refused_at_ok_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // The shared tail starts with the closing quote of the name, so a row supplies just the
        // beginning up to the name itself.
        const QString holds = "' holds a blank, a control character, a double quote or '#'.";
        QTest::newRow("made, a blank and '!'") << false << "bad name!" << "the sub-circuit type 'bad name!" + holds;
        QTest::newRow("made, a blank") << false << "my cell" << "the sub-circuit type 'my cell" + holds;
        QTest::newRow("made, a double quote") << false << "q\"x" << "the sub-circuit type 'q\"x" + holds;
        // A single quote has a reason text of its own, so the shared tail is not used.
        QTest::newRow("made, a quote") << false << "it's" << "the sub-circuit type 'it's' holds a quote.";
        QTest::newRow("imported, '#'") << true << "a#b" << "the sub-circuit type 'a#b" + holds;
        // An empty reason marks the name that is accepted.
        QTest::newRow("made, a name the file holds") << false << "cell-2" << QString();
    }
    void a_type_name_the_file_cannot_hold_is_refused_at_ok()
    {
        QFETCH(bool, imported);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        ShownCircuit shown;
        shown.open("Pin Input a\n");
        shown.write("cell.ctc", half_adder);
        const int before = versions();
        bool stayed_open = false;
        {
            DialogAnswerer answers;
            if (imported)
                answers.type_path(shown.path("cell.ctc"));
            // Runs while the type name dialog is open: sets the name, presses OK and cancels if
            // the dialog is still there. The box about a refused name opens during that press, so
            // its answer is queued after this one.
            answers.act([&](QWidget& dialog) {
                type_in_as_a_screen_reader(dialog, name);
                press_button(dialog, QDialogButtonBox::Ok);
                stayed_open = dialog.isVisible();
                if (stayed_open)
                    press_button(dialog, QDialogButtonBox::Cancel);
            });
            if (!reason.isEmpty())
                answers.press("OK");
            if (imported)
                trigger_import();
            else
                GuiApp::instance()->get_main_window()->findChild<QAction*>("actionMake_sub_circuit")->trigger();
            if (!reason.isEmpty()) {
                // An import shows the file dialog, the type name dialog and the box, three in all;
                // making a sub-circuit needs no file, so two.
                QCOMPARE(answers.seen().size(), imported ? 3 : 2);
                QCOMPARE(answers.seen().back().title, QString("Sub-Circuit Type Name"));
                QCOMPARE(answers.seen().back().text, "A circuit file cannot hold this type name: " + reason);
                QCOMPARE(answers.seen().back().icon, QMessageBox::Critical);
            }
        }
        // The dialog must stay open for a refused name and close for an accepted one.
        QCOMPARE(stayed_open, !reason.isEmpty());
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());
        if (reason.isEmpty()) {
            QCOMPARE(node(node_of_type(name.toStdString())).type_name(), name.toStdString());
            QCOMPARE(versions() - before, 1);
        } else {
            QVERIFY(ShownCircuit::circuit().get_components().empty());
            QVERIFY(ShownCircuit::canvas().nodes().empty());
            QCOMPARE(versions() - before, 0);
        }
        QVERIFY(ShownCircuit::document().save());
        shown.reopen();
        QCOMPARE(ShownCircuit::circuit().get_components().size(), std::size_t(reason.isEmpty() ? 1 : 0));
    }

    void importing_from_the_main_window_into_an_untitled_circuit_asks_to_save_it_first()
    {
        // The new circuit has no file yet, so the box comes in place of the file dialog: one
        // dialog is seen and nothing is added.
        ShownCircuit::document().new_circuit();
        DialogAnswerer answers;
        answers.press("Close");
        trigger_import();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("You have to save the file first."));
        QVERIFY(ShownCircuit::circuit().get_components().empty());
    }

    void a_malformed_file_is_told_with_its_line_and_the_edit_closes()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\n");
        shown.write("broken.ctc", "Pin Input a\nUnit Frobnicate x\n");
        const int before = versions();
        {
            DialogAnswerer answers;
            answers.type_path(shown.path("broken.ctc"));
            answers.press("OK"); // the suggested type name
            answers.press("OK");
            trigger_import();
            // The error is the third dialog, after the file and the type name.
            QCOMPARE(answers.seen().size(), 3);
            QCOMPARE(answers.seen()[2].title, QString("Element creation error"));
            QVERIFY2(answers.seen()[2].text.contains("broken.ctc"), qPrintable(answers.seen()[2].text));
            QVERIFY2(answers.seen()[2].text.contains("2"), qPrintable(answers.seen()[2].text));
        }
        QVERIFY(ShownCircuit::circuit().get_components().empty());
        QVERIFY(ShownCircuit::canvas().nodes().empty());
        // A failed import must still close the edit it ran in.
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());
        // Nothing was added: the edit leaves no undo step.
        QCOMPARE(versions() - before, 0);
    }
};

TAVRION_GUI_APP_TEST_MAIN(ElementCreationTest)
#include "ElementCreationTest.moc"
