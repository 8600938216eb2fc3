/*
 * Loads a small nested circuit, builds ElementSelectDialog on it and compares the trees, the title
 * and the collected names with expected lists. Helpers find the trees by object name, dump them as
 * indented lines and select items by dotted path. The kinds argument is a bit mask: 1 and 2 choose
 * ports by direction, 4 nets and 8 components. The document behind ShownCircuit is shared, so each
 * test opens its own text first and only then asks for a circuit pointer.
 */
#include "Support/ElementPicks.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ElementSelectDialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <string>
#include <vector>

namespace {

// The result follows the document as it enters and leaves sub-circuits, so it has to be asked for
// after such a move.
const Circuit* shown_circuit()
{
    return ShownCircuit::document().get_current_circuit();
}

// Stays the outermost circuit even while the document stands in a sub-circuit.
const Circuit* root_circuit()
{
    return ShownCircuit::document().get_root_circuit();
}

// Own ports of every direction, a sub-circuit nested two deep, a part with
// no input (h) and one that is no circuit (g, inside).
const QByteArray fixture = "Circuit Outer {\nPin Input x\nPin Output y\n"
                           "Circuit Inner {\nPin Input i\nPin Output o\nUnit Inv g\nNet ni i g.in\nNet no g.out o\n}\n"
                           "Unit Inner core\n"
                           "Net nx x core.i\nNet ny core.o y\n}\n"
                           "Port Inout 8 c\nPin Input a\nPin Output b\nUnit Outer top\nUnit High h\nNet n1 a top.x\n";

// The name must be the object name of a tree inside the dialog, because findChild() returns null
// for an unknown one and the result is dereferenced at once.
QTreeWidget& tree(ElementSelectDialog& dialog, const char* name)
{
    return *dialog.findChild<QTreeWidget*>(name);
}

// Every item depth first as "path: description", indented by its depth.
void dump(const QTreeWidgetItem& item, const QString& indent, QStringList& lines)
{
    // Each level adds two blanks: the port "in" of g lies below top, core and g, so its line
    // starts with six.
    lines << indent + item.text(0) + ": " + item.text(1);
    for (int i = 0; i < item.childCount(); ++i)
        dump(*item.child(i), indent + "  ", lines);
}

// Lines come in the order of the tree, so comparing them checks the order of the items as well as
// their texts.
QStringList dump(const QTreeWidget& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        dump(*tree.topLevelItem(i), QString(), lines);
    return lines;
}

// Adds to what is already selected, without clearing it. A path is the item names from the top
// level down, joined by dots, and has to exist in the tree.
void select(QTreeWidget& tree, const QStringList& paths)
{
    for (const QString& path : paths)
        tree_item_at(tree, path)->setSelected(true);
}

// Keeps the order of the names, so the comparisons also check in which order the dialog collected
// them.
QStringList texts(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list;
}

// Kind 1 lists inputs and the inout port. The component h is missing because it has no port of
// that kind, while g is reached through top and core.
const QStringList driven_ports{"c: Port, Inout, size=8",
                               "a: Port, Input, size=1",
                               "top: Component, type Outer",
                               "  x: Port, Input, size=1",
                               "  core: Component, type Inner",
                               "    i: Port, Input, size=1",
                               "    g: Component, type Inv",
                               "      in: Port, Input, size=1"};
// Kind 2 lists outputs and again the inout port c, which therefore stands in both lists. Here h
// appears, for its output.
const QStringList observed_ports{"c: Port, Inout, size=8",
                                 "b: Port, Output, size=1",
                                 "top: Component, type Outer",
                                 "  y: Port, Output, size=1",
                                 "  core: Component, type Inner",
                                 "    o: Port, Output, size=1",
                                 "    g: Component, type Inv",
                                 "      out: Port, Output, size=1",
                                 "h: Component, type High",
                                 "  out: Port, Output, size=1"};
// Kind 3 merges both lists without naming c twice. Within a component its own ports come first,
// then the parts inside it.
const QStringList all_ports{"c: Port, Inout, size=8",
                            "a: Port, Input, size=1",
                            "b: Port, Output, size=1",
                            "top: Component, type Outer",
                            "  x: Port, Input, size=1",
                            "  y: Port, Output, size=1",
                            "  core: Component, type Inner",
                            "    i: Port, Input, size=1",
                            "    o: Port, Output, size=1",
                            "    g: Component, type Inv",
                            "      in: Port, Input, size=1",
                            "      out: Port, Output, size=1",
                            "h: Component, type High",
                            "  out: Port, Output, size=1"};

} // namespace

class ElementSelectDialogTest : public QObject {
    Q_OBJECT

private slots:
    void the_kinds_choose_ports_trees_and_title_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("title");
        // With no bit set, the title is the bare "Select " with its trailing blank, and all three
        // trees are hidden.
        QTest::newRow("0") << 0 << QStringList() << "Select ";
        QTest::newRow("1") << 1 << driven_ports << "Select Port(s) ";
        QTest::newRow("2") << 2 << observed_ports << "Select Port(s) ";
        QTest::newRow("3") << 3 << all_ports << "Select Port(s) ";
        QTest::newRow("4") << 4 << QStringList() << "Select Net(s) ";
        // The mask 6 is 2 + 4, so outputs and nets. The two blanks before "or" are expected: one
        // ends "Port(s) " and one begins the joining " or ".
        QTest::newRow("6") << 6 << observed_ports << "Select Port(s)  or Net(s) ";
        QTest::newRow("7") << 7 << all_ports << "Select Port(s)  or Net(s) ";
        QTest::newRow("8") << 8 << QStringList() << "Select Component(s) ";
        QTest::newRow("15") << 15 << all_ports << "Select Port(s)  or Net(s)  or Component(s) ";
    }

    void the_kinds_choose_ports_trees_and_title()
    {
        QFETCH(int, kinds);
        QFETCH(QStringList, ports);
        QFETCH(QString, title);
        ShownCircuit shown;
        shown.open(fixture);
        ElementSelectDialog dialog(shown_circuit(), kinds);

        QCOMPARE(dump(tree(dialog, "_port_tree_widget")), ports);
        QCOMPARE(dialog.windowTitle(), title);
        // The dialog is not shown here, so isVisible() would be false for every tree; isHidden()
        // tells whether the tree itself was hidden. For 6, 6 & 3 is 2 and 6 & 8 is 0: ports are
        // offered, components are not.
        QCOMPARE(!tree(dialog, "_port_tree_widget").isHidden(), bool(kinds & 3));
        QCOMPARE(!tree(dialog, "_net_tree_widget").isHidden(), bool(kinds & 4));
        QCOMPARE(!tree(dialog, "_component_tree_widget").isHidden(), bool(kinds & 8));
        // The net and component trees do not depend on the kinds; only parts
        // that are circuits with nets stand in the net tree.
        QCOMPARE(dump(tree(dialog, "_net_tree_widget")),
                 (QStringList{"n1: Net, size=1", "top: Component, type Outer", "  nx: Net, size=1", "  ny: Net, size=1",
                              "  core: Component, type Inner", "    ni: Net, size=1", "    no: Net, size=1"}));
        // Unlike the net tree, this one also holds g and h, parts that are no circuits.
        QCOMPARE(dump(tree(dialog, "_component_tree_widget")),
                 (QStringList{"top: Type: Outer", "  core: Type: Inner", "    g: Type: Inv", "h: Type: High"}));
        QCOMPARE(tree(dialog, "_port_tree_widget").headerItem()->text(0), QString("Ports"));
        QCOMPARE(tree(dialog, "_component_tree_widget").headerItem()->text(1), QString("Description"));
        // The result lists start empty and are filled only when the user confirms.
        QVERIFY(dialog.selected_ports().empty() && dialog.selected_nets().empty() &&
                dialog.selected_components().empty());
    }

    // Only leaves count; an item with children is a way down even when it is
    // selected, so a sub-circuit holding parts cannot be picked itself.
    void select_collects_the_leaves_of_every_tree_depth_first()
    {
        ShownCircuit shown;
        shown.open(fixture);
        ElementSelectDialog dialog(shown_circuit(), 15);
        // The selection order differs from the tree order on purpose: the result is b, top.x,
        // top.core.g.out, as the tree is walked. The item top drops out because it has children.
        select(tree(dialog, "_port_tree_widget"), {"top.core.g.out", "b", "top", "top.x"});
        select(tree(dialog, "_net_tree_widget"), {"top.core.no", "n1"});
        // In this tree h has no children and so counts as a leaf, whereas in the port tree it is
        // the parent of its output.
        select(tree(dialog, "_component_tree_widget"), {"top", "top.core.g", "h"});
        // Despite its object name this is the button labelled "Select": it collects the selected
        // items and closes the dialog.
        dialog.findChild<QPushButton*>("_close_button")->click();

        QCOMPARE(texts(dialog.selected_ports()), (QStringList{"b", "top.x", "top.core.g.out"}));
        QCOMPARE(texts(dialog.selected_nets()), (QStringList{"n1", "top.core.no"}));
        QCOMPARE(texts(dialog.selected_components()), (QStringList{"top.core.g", "h"}));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.findChild<QPushButton*>("_close_button")->text(), QString("Select"));
    }

    // The close button meant here is the one of the window, for which dialog.close() stands, not
    // _close_button.
    void a_double_click_collects_like_select_and_the_close_button_collects_nothing()
    {
        ShownCircuit shown;
        shown.open(fixture);
        {
            ElementSelectDialog dialog(root_circuit(), 7);
            select(tree(dialog, "_port_tree_widget"), {"a"});
            QTreeWidgetItem* net = tree_item_at(tree(dialog, "_net_tree_widget"), "top.nx");
            net->setSelected(true);
            // Emitting the signal by hand runs directly connected slots before the next line, with
            // no mouse event needed. The double click in the net tree collects the port selection
            // too.
            emit tree(dialog, "_net_tree_widget").itemDoubleClicked(net, 0);
            QCOMPARE(texts(dialog.selected_ports()), QStringList{"a"});
            QCOMPARE(texts(dialog.selected_nets()), QStringList{"top.nx"});
        }
        ElementSelectDialog dialog(root_circuit(), 7);
        // QDialog rejects on close only while it is visible, so the dialog is shown first.
        dialog.show();
        select(tree(dialog, "_port_tree_widget"), {"a"});
        dialog.close();
        QVERIFY(dialog.selected_ports().empty() && dialog.selected_nets().empty());
    }

    // The circuit on the canvas names from itself, the root from the top.
    void the_circuit_given_names_the_elements()
    {
        ShownCircuit shown;
        shown.open(fixture);
        // This comes before shown_circuit() below, which then returns the circuit of top. Its nets
        // are therefore named nx and ny, not top.nx and top.ny.
        ShownCircuit::document().enter_sub_circuit("top");
        ElementSelectDialog shown_scope(shown_circuit(), 4);
        QCOMPARE(dump(tree(shown_scope, "_net_tree_widget")),
                 (QStringList{"nx: Net, size=1", "ny: Net, size=1", "core: Component, type Inner", "  ni: Net, size=1",
                              "  no: Net, size=1"}));
        ElementSelectDialog root_scope(root_circuit(), 4);
        QCOMPARE(tree(root_scope, "_net_tree_widget").topLevelItem(0)->text(0), QString("n1"));
        // The document outlives this test, so it is taken back to the root.
        ShownCircuit::document().leave_to_root();
    }

    // The name column shows every name whole, also those below a component
    // once the user expands it: a circuit of sub-circuits alone would
    // otherwise leave the column as narrow as "u1".
    void the_name_column_fits_the_names_shown()
    {
        ShownCircuit shown;
        // The long names belong to the ports of the cell and the units are just u1 and u2, so
        // before expanding nothing in the column needs much room.
        shown.open("Circuit Cell {\nPin Input a_long_input_name\nPin Output an_even_longer_output_name\n"
                   "Net n a_long_input_name an_even_longer_output_name\n}\nUnit Cell u1 u2\n");
        ElementSelectDialog dialog(root_circuit(), 7);
        dialog.show();
        // Item rectangles and column widths are measured below, which needs a window that has been
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget& ports = tree(dialog, "_port_tree_widget");
        // The left edge of the item's rectangle already contains the indentation, so a child needs
        // more room than a top-level item with the same text.
        const auto fits = [&ports](const QTreeWidgetItem& item) {
            const int text = ports.fontMetrics().horizontalAdvance(item.text(0));
            return ports.visualItemRect(&item).left() + text <= ports.columnWidth(0);
        };
        QVERIFY(fits(*ports.topLevelItem(1)));
        // Top-level item 1 is u2, and its child 1 is the output, the longer of the two port names.
        ports.topLevelItem(1)->setExpanded(true);
        // The check is retried while events are processed, as the column may be widened only after
        // the expansion has been handled. On failure the message gives the width reached.
        QTRY_VERIFY2(fits(*ports.topLevelItem(1)->child(1)), qPrintable(QString::number(ports.columnWidth(0))));
        dialog.close();
    }

    void without_a_circuit_the_trees_and_results_are_empty()
    {
        ShownCircuit shown;
        shown.open("");
        // The cast is needed because the element type of the braced list is deduced, and a bare
        // nullptr does not have the type of root_circuit(). The dialog has to accept a null
        // circuit.
        for (const Circuit* circuit : {root_circuit(), static_cast<const Circuit*>(nullptr)}) {
            ElementSelectDialog dialog(circuit, 15);
            for (const char* name : {"_port_tree_widget", "_net_tree_widget", "_component_tree_widget"})
                QCOMPARE(tree(dialog, name).topLevelItemCount(), 0);
            // Confirming must also work when there is nothing to walk, so the collection is run
            // and not just the construction.
            dialog.findChild<QPushButton*>("_close_button")->click();
            QVERIFY(dialog.selected_ports().empty() && dialog.selected_nets().empty() &&
                    dialog.selected_components().empty());
        }
    }
};

TAVRION_GUI_APP_TEST_MAIN(ElementSelectDialogTest)
#include "ElementSelectDialogTest.moc"
