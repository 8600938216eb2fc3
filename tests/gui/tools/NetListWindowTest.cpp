/*
 * Checks the window that lists the circuit's nets in a tree and, for the chosen net, its ports
 * with their values at the displayed time. For each test init opens and simulates one circuit,
 * clears the two boxes and shows the window at time 50. The helpers find the widgets by object
 * name, click tree rows and turn the lists back into text. The tests then change the time, the
 * boxes or the circuit and compare the rows, or look at what became selected on the canvas. The
 * window belongs to the one application object and lives on between tests.
 */
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiPort.h"
#include "tools/NetListWindow.h"

#include <QCheckBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Nets of every width the value column tells apart, a gate whose input and
// output sit on top-level nets, and an instance whose inner net is reached
// from the top through its Inout port. The instance v has no nets at all.
const QByteArray circuit_text = "Circuit Cell {\n"
                                "Pin Inout io\n"
                                "Pin Input x\n"
                                "Unit Inv g\n"
                                "Net inner x io g.in\n"
                                "}\n"
                                "Circuit Empty {\n"
                                "Pin Input e\n"
                                "}\n"
                                "Pin Input a\n"
                                "Port Input 3 b3\n"
                                "Port Input 4 b4\n"
                                "Port Input 8 b8 bu\n"
                                "Pin Output y\n"
                                "Port Output 3 y3\n"
                                "Port Output 4 y4\n"
                                "Port Output 8 y8 yu\n"
                                "Unit Inv g\n"
                                "Unit Cell u\n"
                                "Unit Empty v\n"
                                "Net na a g.in\n"
                                "Net ny g.out y u.io\n"
                                "Net n3 b3 y3\n"
                                "Net n4 b4 y4\n"
                                "Net n8 b8 y8\n"
                                "Net nu bu yu\n";

// The second row takes over at 100, so time 50 reads the first and time 150 the second: b8 is 0F
// and then A0. In UC the upper four bits of bu are undefined and the lower four are HHLL.
const QByteArray sequence_text = "time a b3 b4 b8 bu ==(dT)=> y\n"
                                 "0    L LHH 0  0F UC 10      X\n"
                                 "100  H HHH 5  A0 U3 10      X\n";

NetListWindow& window()
{
    return *GuiApp::instance()->get_net_list_window();
}

QTreeWidget& tree()
{
    // The widgets are looked up by object name and dereferenced unchecked, so these names must
    // match those the window gives them.
    return *window().findChild<QTreeWidget*>("_net_tree_widget");
}

QTreeWidget& port_list()
{
    return *window().findChild<QTreeWidget*>("_port_list_widget");
}

QCheckBox& box(const char* name)
{
    return *window().findChild<QCheckBox*>(name);
}

QStringList top_rows()
{
    QStringList texts;
    // Takes the first column of the outermost rows only; nets inside an instance are children and
    // are not listed.
    for (int i = 0; i < tree().topLevelItemCount(); ++i)
        texts << tree().topLevelItem(i)->text(0);
    return texts;
}

// Each port row as its four columns joined by "|".
QStringList port_rows()
{
    QStringList rows;
    for (int i = 0; i < port_list().topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = port_list().topLevelItem(i);
        // The columns are port, direction, value and the inner net. The last is empty for a port
        // on the chosen net itself, so such a row ends in a bar.
        rows << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join('|');
    }
    return rows;
}

QTreeWidgetItem* top_row(const QString& text)
{
    // Without Qt::MatchRecursive the search covers only the outermost rows, so a net inside an
    // instance is not found and gives null.
    const QList<QTreeWidgetItem*> found = tree().findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

void click(QTreeWidgetItem* row)
{
    // A row below a collapsed instance has no visible place to click, so the whole tree is opened
    // first.
    tree().expandAll();
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(row).center());
}

} // namespace

class NetListWindowTest : public QObject {
    Q_OBJECT

    ShownCircuit* _shown = nullptr;

private slots:
    void init()
    {
        _shown = new ShownCircuit;
        _shown->open(circuit_text);
        // The run goes up to 200, past both times that the tests display.
        _shown->simulate(sequence_text, 200);
        // The boxes belong to the lasting window and keep what an earlier test set, so they are
        // cleared before each test.
        box("drivers_only").setChecked(false);
        box("connected_nets").setChecked(false);
        ShownCircuit::document().get_time_keeper().set_current_time(50);
        window().show();
    }

    void cleanup()
    {
        // The window outlives the circuit it lists, so it is hidden before that circuit is
        // deleted.
        window().hide();
        delete _shown;
    }

    void the_tree_holds_nets_before_instances_with_nets()
    {
        // The nets come in the order of the circuit text and the instance after them. The instance
        // v has no nets and gets no row.
        QCOMPARE(top_rows(), (QStringList{"na", "ny", "n3", "n4", "n8", "nu", "u"}));
        QTreeWidgetItem* instance = top_row("u");
        QCOMPARE(instance->childCount(), 1);
        QCOMPARE(instance->child(0)->text(0), QString("inner"));

        click(instance);
        // An instance is not a net, so clicking it lists no ports.
        QCOMPARE(port_list().topLevelItemCount(), 0);
    }

    void values_read_at_the_displayed_time_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<int>("time");
        QTest::addColumn<QStringList>("rows");
        // A value of 1 or 3 bits shows as levels and one of 4 or 8 bits as hex without leading
        // zeros: 0F shows as f. One undefined bit is enough to turn all eight into levels.
        QTest::newRow("3 bits stay levels") << "n3" << 50
                                            << QStringList{"b3|Input|LHH|", "y3|Output|LHH|"};
        QTest::newRow("4 bits of zero") << "n4" << 50 << QStringList{"b4|Input|0|", "y4|Output|0|"};
        QTest::newRow("8 bits in lower-case hex") << "n8" << 50 << QStringList{"b8|Input|f|", "y8|Output|f|"};
        QTest::newRow("an undefined bit shows levels")
            << "nu" << 50 << QStringList{"bu|Input|uuuuHHLL|", "yu|Output|uuuuHHLL|"};
        QTest::newRow("a later time") << "n8" << 150 << QStringList{"b8|Input|a0|", "y8|Output|a0|"};
        QTest::newRow("a part's ports") << "na" << 50 << QStringList{"a|Input|L|", "g.in|Input|L|"};
    }

    void values_read_at_the_displayed_time()
    {
        QFETCH(QString, net);
        QFETCH(int, time);
        QFETCH(QStringList, rows);
        // The net is chosen at time 50 and the time moves afterwards, so for the row at 150 the
        // list has to read its values again without another click.
        click(top_row(net));
        ShownCircuit::document().get_time_keeper().set_current_time(time);
        QCOMPARE(port_rows(), rows);
    }

    void the_boxes_narrow_to_drivers_and_widen_through_inout_ports_data()
    {
        QTest::addColumn<bool>("drivers");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("rows");
        // Pin a is low at 50, so the inverter puts out H. The net still reads u at y, because the
        // undefined level of the cell's inner net comes in through u.io.
        QTest::newRow("every port") << false << false
                                    << QStringList{"g.out|Output|H|", "y|Output|u|", "u.io|Inout|u|"};
        // The cell's input x drives its inner net, which u.io joins to ny:
        // every update of ny counts it, so u.io is listed as ny's driver.
        QTest::newRow("drivers") << true << false << QStringList{"g.out|Output|H|", "u.io|Inout|u|"};
        // The inner net's ports follow those of ny, so u.io appears twice: once from outside and
        // once from inside, with the inner net's name in the last column.
        QTest::newRow("connected") << false << true
                                   << QStringList{"g.out|Output|H|", "y|Output|u|", "u.io|Inout|u|",
                                                  "u.x|Input|u|inner", "u.io|Inout|u|inner", "u.g.in|Input|u|inner"};
        // With both boxes checked y and u.g.in drop out, since they only read their nets.
        QTest::newRow("connected drivers") << true << true
                                           << QStringList{"g.out|Output|H|", "u.io|Inout|u|", "u.x|Input|u|inner",
                                                          "u.io|Inout|u|inner"};
    }

    void the_boxes_narrow_to_drivers_and_widen_through_inout_ports()
    {
        QFETCH(bool, drivers);
        QFETCH(bool, connected);
        QFETCH(QStringList, rows);
        // The net is chosen while both boxes are clear, so each change of a box has to rebuild a
        // list that is already filled.
        click(top_row("ny"));
        box("drivers_only").setChecked(drivers);
        box("connected_nets").setChecked(connected);
        QCOMPARE(port_rows(), rows);
    }

    void a_rebuild_selects_the_same_top_level_place_again()
    {
        click(top_row("n4"));
        LaidOutCircuit& circuit = ShownCircuit::circuit();
        // The rename goes straight to the circuit, past the canvas, so the test emits the signal
        // that makes the window build its tree again.
        circuit.rename_net(circuit.find_net_by_path("na"), "renamed");
        emit ShownCircuit::canvas().circuit_changed();
        QCOMPARE(top_rows().front(), QString("renamed"));
        // The net n4 is the fourth row, index 3, before and after the rebuild, and its ports are
        // listed again without a click.
        QCOMPARE(tree().currentItem(), tree().topLevelItem(3));
        QCOMPARE(port_rows(), (QStringList{"b4|Input|0|", "y4|Output|0|"}));

        click(top_row("u")->child(0));
        QCOMPARE(port_rows().size(), 3);
        // A net inside an instance is not chosen again after a rebuild: the selection and the port
        // list both end up empty.
        emit ShownCircuit::canvas().circuit_changed();
        QVERIFY(tree().selectedItems().isEmpty());
        QVERIFY(port_rows().isEmpty());
    }

    void show_net_checks_both_boxes_for_a_top_level_net_only()
    {
        // Hidden first, so that its visibility tells whether show_net opened the window. The net
        // inner exists only inside u, and asking for it changes nothing.
        window().hide();
        window().show_net("inner");
        QVERIFY(!box("drivers_only").isChecked() && !box("connected_nets").isChecked());
        QVERIFY(!window().isVisible());

        window().show_net("ny");
        QVERIFY(box("drivers_only").isChecked() && box("connected_nets").isChecked());
        QVERIFY(window().isVisible());
        QCOMPARE(tree().currentItem(), top_row("ny"));
        // These are the rows of the case with both boxes checked, reached here without a click.
        QCOMPARE(port_rows(),
                 (QStringList{"g.out|Output|H|", "u.io|Inout|u|", "u.x|Input|u|inner", "u.io|Inout|u|inner"}));
    }

    // A part's inout drives the bus from the part's inner net, and every
    // update of the bus counts it: "Show Drivers Only" lists it with the
    // other drivers and leaves out the port that only reads the bus.
    void a_parts_inout_is_among_the_drivers_of_its_bus()
    {
        _shown->open("Port Input 8 rom\nPort Output 8 seen\nUnit MOS6502 cpu\nNet dbus cpu.D rom seen\n");
        click(top_row("dbus"));
        QCOMPARE(port_list().topLevelItemCount(), 3);
        box("drivers_only").setChecked(true);
        QStringList drivers;
        // Only name and direction are compared. The circuit just opened has not been simulated, so
        // its values are left out.
        for (const QString& row : port_rows())
            drivers << row.section('|', 0, 1);
        QCOMPARE(drivers, (QStringList{"cpu.D|Inout", "rom|Input"}));
    }

    void clicks_find_the_net_and_the_port_on_the_canvas()
    {
        GuiCircuit& canvas = ShownCircuit::canvas();
        click(top_row("na"));
        QVERIFY(canvas.find_net("na")->is_selected());
        QVERIFY(!canvas.find_net("ny")->is_selected());

        // The second port of na is g.in. Choosing it moves the canvas selection from the net to
        // the port.
        port_list().setCurrentItem(port_list().topLevelItem(1));
        QVERIFY(canvas.find_port("g.in")->is_selected());
        QVERIFY(!canvas.find_net("na")->is_selected());

        // A port inside an instance is not on the canvas: nothing changes.
        click(top_row("u")->child(0));
        QVERIFY(canvas.find_port("g.in")->is_selected());
        // The third port of inner is u.g.in, not the outer g.in, which simply stays selected from
        // before.
        port_list().setCurrentItem(port_list().topLevelItem(2));
        QVERIFY(canvas.find_port("g.in")->is_selected());
    }
};

TAVRION_GUI_APP_TEST_MAIN(NetListWindowTest)
#include "NetListWindowTest.moc"
